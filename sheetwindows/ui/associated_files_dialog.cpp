/*
 * Runs a modal dialog that edits the list of files kept with a sheet. showAssociatedFiles builds
 * the state on its stack and passes its address through the dialog's start parameter to DWLP_USER,
 * where the handlers fetch it again. The list box lines carry no text: line i stands for
 * edit.names()[i], and its item data records whether that file was found, so every insertion or
 * removal must be made in both places at the same index. Changes collect in the edit object, and
 * onOk alone writes them to the sheet. Opening a file successfully also ends through onOk.
 */
#include "sheetwindows/ui/associated_files_dialog.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/associated_files.h"

#include <commdlg.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFileList = 100;
constexpr int kAddButton = 101;
constexpr int kRemoveButton = 102;
constexpr int kPrintCheck = 103;
constexpr int kOpenButton = 105;
constexpr int kChangeButton = 106;
constexpr DWORD kDialogHelpContext = 202;
constexpr DWORD kFileNameHelpContext = 203;
constexpr DWORD kManyNamesBuffer = 32000;

struct AssociatedFilesDialog {
    CharacterSheet& sheet;
    AssociatedFilesEdit edit;
};

// Null until onInitDialog has stored the pointer. Messages can reach a dialog before that, so
// onCommand and the drawing branch test the result.
AssociatedFilesDialog* stateOf(HWND dialog) {
    return reinterpret_cast<AssociatedFilesDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string currentFolder() {
    // Starts zeroed, so a call that writes nothing yields an empty string.
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    return current;
}

// A name that resolves to no path counts as missing. The error_code overload makes a failed
// lookup, such as an unreachable drive, return false instead of throwing.
bool fileExists(const CharacterSheet& sheet, const std::string& stored) {
    const std::optional<std::string> path =
        resolveAssociatedFilePath(sheet, stored, currentFolder());
    std::error_code error;
    return path && std::filesystem::exists(*path, error);
}

std::string sheetFolder(const CharacterSheet& sheet) {
    // An untitled sheet has no folder of its own to start from, so the process's current folder
    // stands in for it.
    if (sheet.flags & kSheetUntitled)
        return currentFolder();
    return getDirectoryPart(sheet.path);
}

HWND listOf(HWND dialog) {
    return GetDlgItem(dialog, kFileList);
}

// Inserts an empty line whose item data is 1 when the file exists and 0 when not; the default
// index of -1 appends. The disk is checked here once and not at each repaint, so a file that
// appears later stays grey until its line is inserted again. A negative result means that the
// insertion failed, and there is then no line to mark.
void addLine(HWND dialog, const CharacterSheet& sheet, const std::string& name, int at = -1) {
    const LRESULT line = SendMessageA(listOf(dialog), LB_INSERTSTRING, static_cast<WPARAM>(at), 0);
    if (line >= 0)
        SendMessageA(listOf(dialog), LB_SETITEMDATA, static_cast<WPARAM>(line),
                     fileExists(sheet, name) ? 1 : 0);
}

int selectedLine(HWND dialog) {
    return static_cast<int>(SendMessageA(listOf(dialog), LB_GETCURSEL, 0, 0));
}

// The returned request keeps raw pointers to buffer and folder, so both must outlive the call that
// shows the file dialog. The callers hold them in named locals for that reason.
OPENFILENAMEA fileDialogRequest(HWND owner, const std::string& folder, char* buffer, DWORD size) {
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFile = buffer;
    request.nMaxFile = size;
    request.lpstrInitialDir = folder.c_str();
    request.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_EXPLORER;
    setCommonDialogHelpContext(kFileNameHelpContext);
    return request;
}

// A new stored name for the sheet, or nothing when cancelled.
std::optional<std::string> askAssociatedFileName(HWND owner, const CharacterSheet& sheet,
                                                 const std::string& current) {
    char buffer[MAX_PATH] = {};
    // std::string::copy writes no terminator. Limiting it to MAX_PATH - 1 leaves the last zero of
    // the buffer in place, and a longer name is cut.
    current.copy(buffer, MAX_PATH - 1);
    const std::string folder = sheetFolder(sheet);
    OPENFILENAMEA request = fileDialogRequest(owner, folder, buffer, MAX_PATH);
    request.lpstrTitle = "Character Sheet File Name";
    request.lpstrFilter = "Character Sheet (*.chr)\0*.chr\0";
    if (!GetOpenFileNameA(&request)) {
        // The extended error is 0 when the user simply cancelled, so a message appears just for
        // real failures.
        if (DWORD error = CommDlgExtendedError())
            showMessage("Can't get file name (error %ld)", static_cast<long>(error));
        return std::nullopt;
    }
    // currentFolder reads this setting, so for an untitled sheet the next file dialog starts in
    // the folder chosen here.
    SetCurrentDirectoryA(getDirectoryPart(buffer).c_str());
    return makeStoredFileName(sheet, buffer);
}

// The chosen paths: the folder then each name, or one full path.
std::vector<std::string> chosenPaths(const std::vector<char>& buffer, WORD nameOffset) {
    std::vector<std::string> paths;
    const std::string first(buffer.data());
    // With several files the buffer holds the folder, a null, then each name with its null, and an
    // empty name ends it. For "C:\Sheets", "a.chr", "b.chr" the first string has 9 characters and
    // the name offset is 10, so the names are joined to the folder. For the single path
    // "C:\Sheets\a.chr" the offset is also 10 but the string has 15 characters, so the loop is
    // skipped.
    if (nameOffset > first.size()) {
        for (const char* name = buffer.data() + first.size() + 1; *name;
             name += std::char_traits<char>::length(name) + 1)
            paths.push_back(joinFilePath(first, name));
    }
    if (paths.empty())
        paths.push_back(first);
    return paths;
}

std::vector<std::string> askAssociatedFileNames(HWND owner, const CharacterSheet& sheet) {
    // Multiple selection returns all the names in this one buffer, hence a size far above
    // MAX_PATH. A selection that still does not fit makes the call fail and ends in the error
    // message below.
    std::vector<char> buffer(kManyNamesBuffer, '\0');
    const std::string folder = sheetFolder(sheet);
    OPENFILENAMEA request = fileDialogRequest(owner, folder, buffer.data(), kManyNamesBuffer);
    request.lpstrTitle = "Add Associated Files";
    request.lpstrFilter = "Character Sheet (*.chr;*.clist;*.group)\0*.chr;*.clist;*.group\0"
                          "Character Sheet Template (*.cst)\0*.cst\0"
                          "Group File (*.clist;*.group)\0*.clist;*.group\0";
    request.lpstrDefExt = "chr";
    request.Flags |= OFN_ALLOWMULTISELECT;
    if (!GetOpenFileNameA(&request)) {
        if (DWORD error = CommDlgExtendedError())
            showMessage("Can't get file names (error %ld)", static_cast<long>(error));
        return {};
    }
    if (request.nFileOffset > MAX_PATH) {
        showMessage("Illegal file name.");
        return {};
    }
    std::vector<std::string> names;
    for (const std::string& path : chosenPaths(buffer, request.nFileOffset)) {
        // An ordinary file gives one stored name. A group file is replaced by the files it lists
        // and is not added itself.
        if (!namesGroupFile(path)) {
            names.push_back(makeStoredFileName(sheet, path));
            continue;
        }
        const CharacterListFiles group = readCharacterListFile(path);
        if (!group.opened)
            showMessageCaption(owner, "Cannot Open File", kMessageExclamation,
                               "The character list file cannot be opened: %s.", path.c_str());
        for (const std::string& named : group.paths)
            names.push_back(makeStoredFileName(sheet, named));
        if (group.missing)
            showMessageCaption(owner, "Files Not Found", kMessageExclamation,
                               "One or more of the files referenced in %s cannot be found.",
                               path.c_str());
    }
    return names;
}

// The edit object may refuse a name, and a refused name gets no line. addLine appends, so add must
// append as well for the line numbers to keep matching names().
void onAdd(HWND dialog, AssociatedFilesDialog& state) {
    for (const std::string& name : askAssociatedFileNames(dialog, state.sheet))
        if (state.edit.add(name))
            addLine(dialog, state.sheet, name);
}

void onRemove(HWND dialog, AssociatedFilesDialog& state) {
    const int line = selectedLine(dialog);
    if (line < 0)
        return;
    // The same index is dropped from the list box and from the edit object, which keeps the later
    // lines aligned.
    SendMessageA(listOf(dialog), LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    state.edit.remove(static_cast<std::size_t>(line));
}

void onChange(HWND dialog, AssociatedFilesDialog& state) {
    const int line = selectedLine(dialog);
    if (line < 0)
        return;
    const std::size_t index = static_cast<std::size_t>(line);
    const std::optional<std::string> name =
        askAssociatedFileName(dialog, state.sheet, state.edit.names()[index]);
    if (!name)
        return;
    switch (state.edit.change(index, *name)) {
    case AssociatedFilesEdit::Change::alreadyPresent:
        showMessageCaption(dialog, "Already Present", kMessageExclamation,
                           "The file '%s' is already present in the list.", name->c_str());
        break;
    case AssociatedFilesEdit::Change::changed:
        SendMessageA(listOf(dialog), LB_DELETESTRING, static_cast<WPARAM>(line), 0);
        addLine(dialog, state.sheet, *name, line);
        SendMessageA(listOf(dialog), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        break;
    case AssociatedFilesEdit::Change::same:
        break;
    }
}

// The one place where the edited list reaches the sheet. The print choice goes to the preferences,
// so it is not tied to this sheet.
void onOk(HWND dialog, AssociatedFilesDialog& state) {
    state.edit.applyTo(state.sheet);
    preferences().printAssociatedFiles = IsDlgButtonChecked(dialog, kPrintCheck) == BST_CHECKED;
    EndDialog(dialog, IDOK);
}

// Opened as File | Open opens it, which hands no program or script to
// Windows to run.
void onOpen(HWND dialog, AssociatedFilesDialog& state) {
    const int line = selectedLine(dialog);
    if (line < 0)
        return;
    const std::string& name = state.edit.names()[static_cast<std::size_t>(line)];
    const std::optional<std::string> path =
        resolveAssociatedFilePath(state.sheet, name, currentFolder());
    if (!path) {
        showMessage("The file %s is not on a drive of this computer and cannot be opened.",
                    name.c_str());
        return;
    }
    // Success counts as OK: the edits made so far are stored and the dialog closes. After a
    // failure it stays open with the edits still pending.
    if (openDocument(dialog, *path))
        onOk(dialog, state);
}

void drawLine(const AssociatedFilesDialog& state, const DRAWITEMSTRUCT& draw) {
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An empty list box asks for item -1 to draw its focus. As an unsigned number that exceeds
    // every index, so just the background and the focus rectangle are painted.
    if (draw.itemID < state.edit.names().size()) {
        const std::string& name = state.edit.names()[draw.itemID];
        // The 4 pixels are a margin of 2 on each side, matching the offset of 2 used by TextOutA.
        // A 200 pixel line leaves 196 for the text, measured in the same device context that draws
        // it.
        const int width = draw.rcItem.right - draw.rcItem.left - 4;
        const std::string shown = shortenPathToWidth(name, width, [&](std::string_view text) {
            SIZE size{};
            GetTextExtentPoint32A(draw.hDC, text.data(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx);
        });
        const bool exists = draw.itemData != 0;
        SetBkMode(draw.hDC, TRANSPARENT);
        // Missing wins over selected, so a missing file stays grey even on the highlight colour.
        SetTextColor(draw.hDC, GetSysColor(!exists    ? COLOR_GRAYTEXT
                                           : selected ? COLOR_HIGHLIGHTTEXT
                                                      : COLOR_WINDOWTEXT));
        TextOutA(draw.hDC, draw.rcItem.left + 2, draw.rcItem.top + 1, shown.c_str(),
                 static_cast<int>(shown.size()));
    }
    // DrawFocusRect inverts pixels, so it comes last, over a background that was just filled
    // again.
    if (draw.itemState & ODS_FOCUS)
        DrawFocusRect(draw.hDC, &draw.rcItem);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // Stored before anything else, since filling the list can already cause messages that need the
    // state.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto& state = *reinterpret_cast<AssociatedFilesDialog*>(lParam);
    for (const std::string& name : state.edit.names())
        addLine(dialog, state.sheet, name);
    SendMessageA(listOf(dialog), LB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, kPrintCheck,
                   preferences().printAssociatedFiles ? BST_CHECKED : BST_UNCHECKED);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    AssociatedFilesDialog* state = stateOf(dialog);
    if (!state)
        return FALSE;
    switch (id) {
    case kFileList:
        if (notification == LBN_DBLCLK)
            onOpen(dialog, *state);
        return TRUE;
    case kAddButton:
        onAdd(dialog, *state);
        return TRUE;
    case kRemoveButton:
        onRemove(dialog, *state);
        return TRUE;
    case kChangeButton:
        onChange(dialog, *state);
        return TRUE;
    case kOpenButton:
        onOpen(dialog, *state);
        return TRUE;
    case IDOK:
        onOk(dialog, *state);
        return TRUE;
    // Leaves without applyTo, so the pending list edits are dropped.
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kDialogHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK associatedFilesDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Drawing is taken out before the routed procedure, which is given handlers for initialisation
    // and commands. For WM_DRAWITEM, wParam is the control's id.
    if (message == WM_DRAWITEM && wParam == kFileList) {
        if (const AssociatedFilesDialog* state = stateOf(dialog))
            drawLine(*state, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

} // namespace

void showAssociatedFiles(HWND owner, CharacterSheet& sheet) {
    // The optional list must hold a value before the edit object is built from the sheet.
    if (!sheet.associatedFiles)
        sheet.associatedFiles.emplace();
    // Lives on this stack frame, which is enough because the modal call returns after the dialog
    // has closed.
    AssociatedFilesDialog state{sheet, AssociatedFilesEdit(sheet)};
    runModalDialog(owner, "AssociatedFiles", associatedFilesDlg, reinterpret_cast<LPARAM>(&state));
}
