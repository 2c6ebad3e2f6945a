/*
 * Puts a sheet's notes into a multiline edit control inside an MDI child window, at most one at a
 * time for each sheet opened here. openNotesWindow raises the existing window or creates one, and
 * notesWndProc then routes its messages to the handlers above it. WM_CREATE ties the window to its
 * sheet and WM_DESTROY unties it; outside that span messages get only default handling. Typing
 * merely marks the sheet as modified. The text itself goes back into the sheet when the edit loses
 * the focus and once more when the window is destroyed.
 */
#include "sheetwindows/ui/notes_window.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/notes_text.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"

#include <string>

namespace {

constexpr DWORD kNotesHelpContext = 111;
constexpr int kDefaultNotesWidth = 240;
constexpr int kDefaultNotesHeight = 160;
constexpr int kNotesMargin = 4;
constexpr const char* kNotesFontProperty = "VellNotesFont";

HWND editOf(HWND window) {
    return GetDlgItem(window, kNotesEditId);
}

std::string editText(HWND edit) {
    // The extra character is room for the terminating null that GetWindowTextA writes. The
    // reported length can be larger than the real one, so the string is then cut to the count
    // actually copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The edit's text becomes the sheet's notes; the window keeps only a copy.
void storeNotes(HWND window, CharacterSheet& sheet) {
    if (HWND edit = editOf(window))
        sheet.notesText = notesFromEditing(editText(edit));
}

void setNotesCaption(HWND window, const CharacterSheet& sheet) {
    SetWindowTextA(window, (sheet.title + ": Notes").c_str());
}

// Returning -1 makes Windows abandon the window, so nothing in the sheet is touched until the edit
// exists. The window handle and the open flag are set here and taken back in onDestroy.
LRESULT onCreate(HWND window, LPARAM lParam) {
    auto* sheet = static_cast<CharacterSheet*>(familyCreationParameter(lParam));
    // Created with no size; the WM_SIZE that follows creation stretches it over the client area.
    HWND edit = CreateWindowExA(0, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_WANTRETURN,
                                0, 0, 0, 0, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNotesEditId)),
                                GetModuleHandleA(nullptr), nullptr);
    if (!edit)
        return -1;
    // The limit holds for what the user types or pastes. Text set by the program, as below, is not
    // cut by it.
    SendMessageA(edit, EM_LIMITTEXT, kMaxNotesLength, 0);
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(kNotesMargin, 0));
    if (HFONT font = createFontFromSpec(window, sheet->dialogs[0].font.spec)) {
        // WM_SETFONT does not hand over ownership, so the font is kept as a window property for
        // onDestroy to delete. If no font can be made, the edit stays with the system font.
        SetPropA(window, kNotesFontProperty, font);
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // Filled before the window knows its sheet, so that filling it is no change.
    const std::string shown = notesForEditing(sheet->notesText.value_or(""));
    SetWindowTextA(edit, shown.c_str());
    setWindowSheet(window, sheet);
    if (SheetWindowState* state = windowStateOf(*sheet))
        state->notesWindow = window;
    sheet->flags |= kSheetNotesOpen;
    setNotesCaption(window, *sheet);
    return 0;
}

// WM_DESTROY reaches a parent before its children are destroyed, so the edit can still be read.
// The text must be stored before the sheet is detached at the end.
LRESULT onDestroy(HWND window, CharacterSheet& sheet) {
    storeNotes(window, sheet);
    if (auto font = static_cast<HFONT>(RemovePropA(window, kNotesFontProperty)))
        DeleteObject(font);
    if (SheetWindowState* state = windowStateOf(sheet))
        state->notesWindow = nullptr;
    sheet.flags &= ~kSheetNotesOpen;
    // Messages that still arrive after this, such as WM_NCDESTROY, find no sheet and go to the
    // default procedure.
    setWindowSheet(window, nullptr);
    return 0;
}

// Turns the window's edges in its parent's coordinates into position and size: left 10 and right
// 250 are kept as x 10 and width 240.
void keepPlace(HWND window, CharacterSheet& sheet) {
    const RECT place = getWindowRectInParent(window);
    sheet.notesRect = {static_cast<int16_t>(place.left), static_cast<int16_t>(place.top),
                       static_cast<int16_t>(place.right - place.left),
                       static_cast<int16_t>(place.bottom - place.top)};
}

LRESULT onSize(HWND window, CharacterSheet& sheet, WPARAM wParam, LPARAM lParam) {
    // A minimised or maximised size is not recorded, so notesRect still describes the normal
    // window when the notes are next opened.
    if (wParam == SIZE_RESTORED) {
        MoveWindow(editOf(window), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        keepPlace(window, sheet);
    }
    // MDI child windows must pass WM_SIZE on, because the default procedure does the MDI
    // bookkeeping for it.
    return DefMDIChildProcA(window, WM_SIZE, wParam, lParam);
}

// Between EN_CHANGE and EN_KILLFOCUS the sheet is already marked as modified while notesText still
// holds the older text.
void onEditNotification(HWND window, CharacterSheet& sheet, int code) {
    switch (code) {
    case EN_CHANGE:
        markSheetModified(&sheet, 1);
        break;
    case EN_KILLFOCUS:
        storeNotes(window, sheet);
        break;
    case EN_ERRSPACE:
        showMessageId(kMessageExclamation, IDS_INSUFFICIENT_MEMORY);
        break;
    default:
        break;
    }
}

LRESULT onCommand(HWND window, CharacterSheet& sheet, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // lParam is the control's handle for a notification and zero for a menu or accelerator
    // command, so a menu id equal to kNotesEditId would not be taken for the edit.
    if (lParam != 0 && id == kNotesEditId) {
        onEditNotification(window, sheet, HIWORD(wParam));
        return 0;
    }
    switch (id) {
    case IDM_SELECT_ALL:
        SendMessageA(editOf(window), EM_SETSEL, 0, -1);
        return 0;
    case IDM_HELP:
    case IDM_GAME_SYSTEM_INFO:
        showHelpContext(kNotesHelpContext);
        return 0;
    case IDM_ONLINE_SUPPORT:
        openOnlineSupport(window);
        return 0;
    case IDM_NAME_FINDER:
        // The finder's Paste leaves the chosen name on the clipboard.
        if (runNameFinder(window, true)) {
            SetFocus(editOf(window));
            // Paste has no case in this switch, so the message comes back through notesWndProc and
            // ends in sheetCommand, with the edit already holding the focus.
            SendMessageA(window, WM_COMMAND, IDM_PASTE, 0);
        }
        return 0;
    default:
        break;
    }
    // Shared sheet commands come last, so the cases above take precedence over them. A command
    // nobody takes is reported to the sender as kCommandNotAnswered.
    if (sheetCommand(window, sheet, id, 0))
        return 0;
    return kCommandNotAnswered;
}

void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The item and field commands have nothing to act on here.
void disableItemAndFieldCommands(HMENU menu) {
    // Both loops rely on the ids being consecutive in resource.h: an id added inside either range
    // is greyed here too.
    for (int id = IDM_SORT; id <= IDM_RESET_ALL_FIELDS; ++id)
        enable(menu, id, false);
    for (int id = IDM_LIST_SUMMARY; id <= IDM_DELETE_ITEM; ++id)
        enable(menu, id, false);
    for (int id : {IDM_SEARCH_AGAIN, IDM_ADD_ONE, IDM_SUBTRACT_ONE, IDM_ITEM_NOTES, IDM_MOVE_UP,
                   IDM_MOVE_DOWN, IDM_ITEM_INFO, IDM_DIALOG_ITEM_PROPERTIES})
        enable(menu, id, false);
}

void initNotesMenu(HWND window, HMENU menu, const CharacterSheet& sheet) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(editOf(window), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    for (int id : {IDM_UNDO, IDM_CLEAR, IDM_SELECT_ALL})
        enable(menu, id, true);
    // With only a caret, start and end are equal and there is nothing to cut or copy; a selection
    // from 3 to 7 enables both.
    enable(menu, IDM_CUT, end > start);
    enable(menu, IDM_COPY, end > start);
    enable(menu, IDM_PASTE, IsClipboardFormatAvailable(CF_TEXT) != FALSE);
    // Generating needs both the script and the template; either one being empty greys the command.
    enable(menu, IDM_GENERATE_CHARACTER,
           !sheet.chargenScript.empty() && !sheet.chargenTemplate.empty());
    enable(menu, IDM_RELOAD_SHEET_SCRIPT, sheet.scriptFile.has_value());
    disableItemAndFieldCommands(menu);
}

// Both the window losing activation and the one gaining it receive this message. lParam names the
// one gaining it, so comparing it with this window tells the two cases apart.
LRESULT onMdiActivate(HWND window, CharacterSheet& sheet, LPARAM lParam) {
    const bool activated = reinterpret_cast<HWND>(lParam) == window;
    if (activated) {
        closeSelectionWindowIfOverlapping(window);
        selectNotesTip();
    }
    useAccelerators(activated ? AcceleratorKind::edit : AcceleratorKind::frame);
    showSheetMenu(sheet, activated);
    showStatusText(IDS_DEFAULT_STATUS);
    showFamilyShortcuts(sheet, activated, lParam);
    return 0;
}

} // namespace

bool registerNotesWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = notesWndProc;
    windowClass.cbWndExtra = kFamilyWindowExtra;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows expects a system colour used as a class brush to be passed as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kNotesWindowClass;
    return RegisterClassA(&windowClass) != 0;
}

int openNotesWindow(CharacterSheet& sheet) {
    // IsWindow guards against a remembered handle whose window is gone; in that case a new window
    // is made.
    if (HWND open = notesWindowOf(sheet); open && IsWindow(open)) {
        bringFamilyWindowUp(open);
        return 1;
    }
    SheetWindowRect& rect = sheet.notesRect;
    // A size of 100 by 0 counts as unset and becomes 240 by 160, with x at -1 and y unchanged. As
    // rect is a reference, the defaults are written into the sheet itself.
    if (rect.width < 1 || rect.height < 1) {
        rect.x = -1;
        rect.width = kDefaultNotesWidth;
        rect.height = kDefaultNotesHeight;
    }
    const POINT place = placeFamilyWindow(sheet, rect.x, rect.y, rect.width, rect.height);
    // The sheet's address travels as the creation parameter and is picked up in onCreate, so the
    // sheet must outlive the window.
    HWND window =
        createFamilyWindow(kNotesWindowClass, "", place, {rect.width, rect.height}, &sheet);
    return window ? 1 : 0;
}

LRESULT CALLBACK notesWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled ahead of the sheet lookup, because it is onCreate that gives the window its sheet.
    if (message == WM_CREATE)
        return onCreate(window, lParam);
    CharacterSheet* sheet = getWindowSheet(window);
    if (!sheet)
        return DefMDIChildProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        return onDestroy(window, *sheet);
    case WM_MOVE:
        return moveFamilyWindow(window, sheet->notesRect.x, sheet->notesRect.y, wParam, lParam);
    case WM_SIZE:
        return onSize(window, *sheet, wParam, lParam);
    case WM_SETFOCUS:
        closeSelectionWindowIfOverlapping(window);
        // The frame window itself takes no text, so the focus is handed on to the edit.
        SetFocus(editOf(window));
        return 0;
    case WM_COMMAND:
        return onCommand(window, *sheet, wParam, lParam);
    case WM_INITMENU:
        initNotesMenu(window, reinterpret_cast<HMENU>(wParam), *sheet);
        return 0;
    case WM_MENUSELECT:
        showStatusText(IDS_DEFAULT_STATUS);
        return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_MDIACTIVATE:
        return onMdiActivate(window, *sheet, lParam);
    case kMsgRefreshTitle:
        setNotesCaption(window, *sheet);
        return 0;
    default:
        return DefMDIChildProcA(window, message, wParam, lParam);
    }
}
