/*
 * Drives a modal dialog over one loaded names file, with its state in the single finder object.
 * Opening it loads the file and fills two attribute lists; a search then puts pointers to the
 * matching names' text into the names list, and the buttons work from there. Because the entries
 * only point into finder.file, the list must be emptied before that file is replaced or dropped.
 * Changing attributes merely marks the list as out of date; the search waits for a button. The
 * info and notes dialogs read the same finder state.
 */
#include "shell/ui/name_finder.h"

#include "core/dice.h"
#include "core/host.h"
#include "core/line_ends.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_case.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/shell_tools_ids.h"
#include "shell/name_file.h"
#include "shell/ui/shell_state.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kHelpContext = 100;

// The finder's state: one dialog at a time.
struct NameFinder {
    std::string path; // the names file; empty when none is loaded
    NameFile file;
    bool loaded = false;
    // Set when the names list no longer answers to the chosen attributes; the next random pick
    // then searches before it picks.
    bool attributesChanged = true;
    LPARAM parameter = 0;
} finder;

HWND item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// Each listed name's item data is its text in the loaded names block.
std::optional<NameRecord> recordAt(HWND list, LRESULT index) {
    // LB_GETITEMDATA answers LB_ERR for an index outside the list, so a bad index ends as no
    // record instead of being used as a pointer.
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (data == LB_ERR || data == 0)
        return std::nullopt;
    return finder.file.names.recordOfName(reinterpret_cast<const char*>(data));
}

std::optional<NameRecord> selectedRecord(HWND dialog) {
    HWND list = item(dialog, IDC_NAMES_LIST);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? std::nullopt : recordAt(list, selected);
}

// Copy and Info go by whether names are listed, not by whether one is selected; copyName and
// nameInfoDlg therefore check for a record themselves.
void setButtonStates(HWND dialog) {
    bool listed = SendMessageA(item(dialog, IDC_NAMES_LIST), LB_GETCOUNT, 0, 0) > 0;
    bool usable = listed && finder.loaded;
    EnableWindow(item(dialog, IDC_NAMES_COPY), usable);
    EnableWindow(item(dialog, IDC_NAMES_INFO), usable);
    EnableWindow(item(dialog, IDC_NAMES_PASTE), usable && finder.parameter != 0);
}

void showFileName(HWND dialog) {
    SetDlgItemTextA(dialog, IDC_NAMES_FILE, namesFileTitle(finder.path).c_str());
}

// Shares the file's attributes out between the two lists and enables the buttons that depend on
// the file. An attribute's code is its index in file.attributes; code 0 is skipped.
void fillAttributes(HWND dialog) {
    HWND primary = item(dialog, IDC_NAMES_PRIMARY);
    HWND secondary = item(dialog, IDC_NAMES_SECONDARY);
    SendMessageA(primary, LB_RESETCONTENT, 0, 0);
    SendMessageA(secondary, LB_RESETCONTENT, 0, 0);
    const NameFile& file = finder.file;
    for (int code = 1; code < static_cast<int>(file.attributes.size()); ++code) {
        HWND list = file.isPrimary(code) ? primary : secondary;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0,
                                  reinterpret_cast<LPARAM>(file.attributes[code].c_str()));
        // The code is kept as item data because a position doesn't give it: if codes 1 and 3 are
        // primary and 2 is secondary, the primary list has two entries but no code 2.
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), code);
    }
    EnableWindow(item(dialog, IDOK), finder.loaded && !file.names.empty());
    EnableWindow(item(dialog, IDC_NAMES_RANDOM), finder.loaded && !file.names.empty());
    EnableWindow(item(dialog, IDC_NAMES_NOTES), finder.loaded && file.hasNotes);
}

// The codes of a list's selected entries.
int selectedCodes(HWND list, AttributeSet& codes) {
    // Clearing first means that an empty selection gives 256 false flags and the result 0. With
    // the entries for codes 3 and 17 selected, codes[3] and codes[17] become true and the result
    // is 2.
    codes.assign(256, false);
    int count = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    if (count <= 0)
        return 0;
    std::vector<int> selected(static_cast<size_t>(count));
    SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                 reinterpret_cast<LPARAM>(selected.data()));
    for (int index : selected) {
        LRESULT code = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
        if (code >= 0 && code < 256)
            codes[static_cast<size_t>(code)] = true;
    }
    return count;
}

void findNames(HWND dialog) {
    HWND list = item(dialog, IDC_NAMES_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    AttributeSet primary, secondary;
    int primaryCount = selectedCodes(item(dialog, IDC_NAMES_PRIMARY), primary);
    int secondaryCount = selectedCodes(item(dialog, IDC_NAMES_SECONDARY), secondary);
    showHourglass(true);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    const NameList& names = finder.file.names;
    std::size_t listed = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!nameMatches(names[i], primary, primaryCount, secondary, secondaryCount))
            continue;
        // A full list counts as a failed add, so the message needs one match more than
        // kMaxListedNames; exactly that many are listed without it. Names added before the message
        // stay listed.
        const LRESULT added =
            listed == kMaxListedNames
                ? LB_ERR
                : SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names.nameText(i)));
        if (added == LB_ERR || added == LB_ERRSPACE) {
            showMessage("Too many names matched. Select more attributes to reduce the number "
                        "of matches.");
            break;
        }
        ++listed;
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    showHourglass(false);
    finder.attributesChanged = false;
}

// Selects the first listed name or a random one: with 7 names and a random number of 23 the index
// is 23 % 7 = 2. An empty list is left alone, which also avoids a division by zero. LB_SETCURSEL
// sends no LBN_SELCHANGE, so the buttons are updated by hand.
void selectName(HWND dialog, bool random) {
    HWND list = item(dialog, IDC_NAMES_LIST);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count > 0) {
        LRESULT index = random ? randomNumber() % count : 0;
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    setButtonStates(dialog);
}

// Find searches each time. Random searches only after the attributes changed, so repeated presses
// draw from the same list.
void onFind(HWND dialog, bool random) {
    if (!random || finder.attributesChanged)
        findNames(dialog);
    selectName(dialog, random);
}

// The index -1 makes LB_SETSEL act on the whole list. It sends no LBN_SELCHANGE, so
// attributesChanged is set by hand.
void clearSelection(HWND dialog) {
    for (int id : {IDC_NAMES_PRIMARY, IDC_NAMES_SECONDARY})
        SendMessageA(item(dialog, id), LB_SETSEL, FALSE, -1);
    SendMessageA(item(dialog, IDC_NAMES_LIST), LB_RESETCONTENT, 0, 0);
    finder.attributesChanged = true;
    setButtonStates(dialog);
}

// Replaces finder.file, so the names list must already be empty. readNamesFile reports success as
// 1; on any other result loaded is false and the path is empty.
bool loadFile(const std::string& nameOrPath) {
    finder.loaded = readNamesFile(nameOrPath, finder.file) == 1;
    finder.path = finder.loaded ? namesFilePath(nameOrPath) : std::string();
    return finder.loaded;
}

void openOtherFile(HWND dialog) {
    char fileName[MAX_PATH] = "";
    std::string directory = shellDirectories().source;
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = dialog;
    request.lpstrFilter = "Name Files\0*.nam\0";
    request.lpstrFile = fileName;
    request.nMaxFile = sizeof fileName;
    request.lpstrInitialDir = directory.c_str();
    request.lpstrTitle = "Select Name File";
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHOWHELP;
    DWORD error = 0;
    if (askOpenFileName(request, error)) {
        FILE* probe = std::fopen(fileName, "rb");
        // The file is tried before anything is given up: if it can't be opened, the loaded file
        // and its path stay.
        if (!probe) {
            showMessage("Can't open name file '%s'", fileName);
        } else {
            std::fclose(probe);
            // The entries point into the names that loadFile is about to replace, and painting the
            // list would read them.
            SendMessageA(item(dialog, IDC_NAMES_LIST), LB_RESETCONTENT, 0, 0);
            if (loadFile(fileName)) {
                SettingsBatch settings;
                writeSetting(settings, shell.mainSectionName, "NameFile", fileName);
            }
        }
    } else if (error) {
        showMessage("Can't get file name (error %ld)", static_cast<long>(error));
    }
    // Runs after a cancel too, so the chosen attributes are cleared even when the file stays the
    // same.
    fillAttributes(dialog);
    showFileName(dialog);
    clearSelection(dialog);
}

void copyName(HWND dialog, bool close) {
    const std::optional<NameRecord> record = selectedRecord(dialog);
    if (!record)
        return;
    if (OpenClipboard(dialog)) {
        EmptyClipboard();
        // One zeroed byte beyond the name gives the terminating null that CF_TEXT needs: a name of
        // 5 characters takes 6 bytes. A movable block has to be locked to get its address.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, record->name.size() + 1);
        if (!block) {
            showMessage("Can't allocate memory to copy");
        } else {
            if (void* bytes = GlobalLock(block)) {
                std::memcpy(bytes, record->name.data(), record->name.size());
                GlobalUnlock(block);
            }
            // Once SetClipboardData succeeds the system owns the block and it must not be freed;
            // only a refused block is still ours.
            if (!SetClipboardData(CF_TEXT, block))
                GlobalFree(block);
        }
        CloseClipboard();
    }
    if (close)
        EndDialog(dialog, 1);
}

// The list is emptied while the names its entries point to still exist; only then is the file
// dropped.
void closeFinder(HWND dialog) {
    SendMessageA(item(dialog, IDC_NAMES_LIST), LB_RESETCONTENT, 0, 0);
    finder.file = NameFile{};
    finder.loaded = false;
    EndDialog(dialog, 0);
}

BOOL onInit(HWND dialog, LPARAM parameter) {
    centerWindow(dialog);
    SettingsBatch settings;
    std::string name = readSetting(settings, shell.mainSectionName, "NameFile", "first.nam", 260);
    if (!loadFile(name))
        finder.path.clear();
    finder.parameter = parameter;
    showFileName(dialog);
    fillAttributes(dialog);
    setButtonStates(dialog);
    finder.attributesChanged = true;
    return TRUE;
}

// A typed character selects the next name that starts with it.
LRESULT selectByCharacter(HWND list, char typed) {
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    LRESULT current = SendMessageA(list, LB_GETCURSEL, 0, 0);
    char wanted = lowerLocaleChar(typed);
    // Starts after the current entry, wraps round and tries the current one last. With 5 names and
    // entry 3 selected the order is 4, 0, 1, 2, 3; with no selection current is -1 and the search
    // starts at 0. An empty list never reaches the remainder by count.
    for (LRESULT step = 1; step <= count; ++step) {
        LRESULT index = (current + step + count) % count;
        const std::optional<NameRecord> record = recordAt(list, index);
        if (record && !record->name.empty() && lowerLocaleChar(record->name[0]) == wanted)
            return index;
    }
    return -2;
}

void drawName(const DRAWITEMSTRUCT& draw) {
    if (draw.itemID == static_cast<UINT>(-1))
        return;
    const auto* name = reinterpret_cast<const char*>(draw.itemData);
    bool selected = draw.itemState & ODS_SELECTED;
    SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT rect = draw.rcItem;
    // Draws no text: ETO_OPAQUE fills the rectangle with the background colour just set. The left
    // edge moves in only afterwards, so the fill covers the full width.
    ExtTextOutA(draw.hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    if (name) {
        const std::string_view shown = std::string_view(name).substr(0, 63);
        rect.left += 3;
        DrawTextA(draw.hDC, shown.data(), static_cast<int>(shown.size()), &rect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (draw.itemState & ODS_FOCUS)
        DrawFocusRect(draw.hDC, &draw.rcItem);
}

// Orders entries by their first 31 characters without regard to case; names that differ only later
// count as equal. The result is reduced to -1, 0 or 1, the answers WM_COMPAREITEM defines.
int compareNames(const COMPAREITEMSTRUCT& compare) {
    const auto firstOf = [](ULONG_PTR data) {
        const auto* name = reinterpret_cast<const char*>(data);
        return name ? std::string(std::string_view(name).substr(0, 31)) : std::string();
    };
    const std::string left = firstOf(compare.itemData1);
    const std::string right = firstOf(compare.itemData2);
    int order = lstrcmpiA(left.c_str(), right.c_str());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        onFind(dialog, false);
        return TRUE;
    case IDC_NAMES_RANDOM:
        onFind(dialog, true);
        return TRUE;
    case IDC_NAMES_CLEAR:
        clearSelection(dialog);
        return TRUE;
    case IDC_NAMES_NOTES:
        runModalDialog(dialog, "NamesNotesDlg", nameNotesDlg, 0);
        return TRUE;
    case IDC_NAMES_INFO:
        if (SendMessageA(item(dialog, IDC_NAMES_LIST), LB_GETCOUNT, 0, 0) > 0)
            runModalDialog(dialog, "NamesInfo", nameInfoDlg, reinterpret_cast<LPARAM>(dialog));
        return TRUE;
    case IDC_NAMES_OPEN:
        openOtherFile(dialog);
        return TRUE;
    case IDC_NAMES_COPY:
        copyName(dialog, false);
        return TRUE;
    case IDC_NAMES_PASTE:
        copyName(dialog, true);
        return TRUE;
    case IDC_TOOL_HELP:
        showHelpContext(kHelpContext);
        return TRUE;
    case IDCANCEL:
        closeFinder(dialog);
        return TRUE;
    case IDC_NAMES_PRIMARY:
    case IDC_NAMES_SECONDARY:
        if (notification == LBN_SELCHANGE)
            finder.attributesChanged = true;
        return TRUE;
    case IDC_NAMES_LIST:
        if (notification == LBN_DBLCLK)
            return onCommand(dialog, IDC_NAMES_INFO, 0);
        if (notification == LBN_SELCHANGE)
            setButtonStates(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// For a list with fixed-height owner-drawn entries WM_MEASUREITEM comes before WM_INITDIALOG, so
// this relies on the dialog's font alone and on nothing that onInit sets.
int nameLineHeight(HWND dialog) {
    HDC dc = GetDC(dialog);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
    return metrics.tmHeight;
}

} // namespace

INT_PTR CALLBACK namesDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInit(dialog, lParam);
    case WM_COMMAND:
        if (onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        break;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
            static_cast<UINT>(nameLineHeight(dialog));
        return TRUE;
    case WM_DRAWITEM:
        drawName(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    // These two answer with the dialog procedure's own result.
    case WM_COMPAREITEM:
        return compareNames(*reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam));
    case WM_CHARTOITEM: {
        LRESULT index =
            selectByCharacter(reinterpret_cast<HWND>(lParam), static_cast<char>(LOWORD(wParam)));
        if (index >= 0) {
            SendMessageA(reinterpret_cast<HWND>(lParam), LB_SETCURSEL, static_cast<WPARAM>(index),
                         0);
            setButtonStates(dialog);
        }
        // -2 tells the list that the key was dealt with, so it makes no selection of its own.
        return -2;
    }
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

// lParam is the names dialog, whose selection decides the name shown. Without a record the fields
// are left as they are.
INT_PTR CALLBACK nameInfoDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (const std::optional<NameRecord> record =
                selectedRecord(reinterpret_cast<HWND>(lParam))) {
            SetDlgItemTextA(dialog, IDC_NAME_INFO_NAME,
                            std::string(record->name.substr(0, 127)).c_str());
            const std::string shown = withCrLfLineEnds(nameInfoText(finder.file, *record));
            SetDlgItemTextA(dialog, IDC_NAME_INFO_TEXT, shown.c_str());
        }
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK nameNotesDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        HWND notes = GetDlgItem(dialog, IDC_NAME_NOTES_TEXT);
        SetWindowTextA(notes, finder.file.notes.c_str());
        // An empty selection at 0 puts the caret at the start. FALSE is returned below because the
        // focus is set by hand; TRUE would let the dialog manager choose it.
        SendMessageA(notes, EM_SETSEL, 0, 0);
        SetFocus(notes);
        return FALSE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR showNameFinder(HWND owner, LPARAM parameter) {
    return runModalDialog(owner, "NamesDlg", namesDlg, parameter);
}
