/*
 * Opens character sheets in MDI child windows, handles the messages special to those windows and
 * frees a sheet when its window goes. openCharacterSheet reads a file into a new record and
 * creates the sheet window, whose creation handler builds dialog 0; further dialogs come through
 * openDialogWindow, each in its own window. The sheet reaches its window as the creation parameter
 * and stays tied to it, so that the message handlers can look it up. Destroying the sheet window
 * leads to freeCharsheet, which takes down the other family windows before it deletes the record.
 */
#include "sheetwindows/ui/sheet_windows.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "core/ui/wait_cursor.h"
#include "dialogs/script_post_queue.h"
#include "dialogs/ui/dialog_window_build.h"
#include "dialogs/ui/picture_control.h"
#include "dialogs/ui/sheet_window_state.h"
#include "keywords/ui/handle_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheet/undo_history.h"
#include "sheetfile/sheet_opening.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_script.h"
#include "sheetwindows/ui/details_window.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/notes_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "sheetwindows/ui/sheet_window_messages.h"
#include "sheetwindows/ui/window_sheet_view.h"
#include "valuation/sheet_release.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Titles and paths this long or longer do not fit the sheet's fields.
constexpr std::size_t kMaxNameLength = 260;
// openDialogWindow gives this client size, 200 by 100, to a dialog whose stored width is below 1.
constexpr int kUntitledDialogWidth = 200;
constexpr int kUntitledDialogHeight = 100;

// Goes up once openCharacterSheet has its window and down in onSheetWindowDestroy, which holds it
// at zero or above.
int openSheets = 0;

bool registerFamilyClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = kFamilyWindowExtra;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows accepts a system colour in place of a brush only as the colour's index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0;
}

// Ties window, sheet and view together before the build, because buildDialogWindow is handed only
// the window, the sheet and the index 0.
LRESULT onSheetWindowCreate(HWND window, LPARAM lParam) {
    auto* sheet = static_cast<CharacterSheet*>(familyCreationParameter(lParam));
    setWindowSheet(window, sheet);
    setWindowIndex(window, 0);
    std::unique_ptr<SheetWindowState> state = makeWindowSheetView();
    state->sheetWindow = window;
    // The record keeps the view as a raw pointer, so its owner must take it back: the failure
    // branch below, or else freeCharsheet.
    sheet->view = state.release();
    SheetDialogRecord& dialog = sheet->dialogs[0];
    dialog.window = window;
    SIZE outer{};
    if (!buildDialogWindow(window, *sheet, 0, outer)) {
        releaseDialogWindowResources(dialog);
        // Returning -1 makes Windows destroy the window, which sends WM_DESTROY. With the sheet
        // detached, onSheetWindowDestroy finds none and frees nothing; openCharacterSheet still
        // has the pointer and discards the sheet. Left attached, it would be freed twice.
        setWindowSheet(window, nullptr);
        const std::unique_ptr<SheetView> failed(std::exchange(sheet->view, nullptr));
        return -1;
    }
    dialog.outerWidth = outer.cx;
    dialog.outerHeight = outer.cy;
    dialog.flags |= kDialogWindowOpen;
    return 0;
}

LRESULT onSheetWindowDestroy(HWND window) {
    CharacterSheet* sheet = getWindowSheet(window);
    // The shared handler must run while the sheet still exists, so freeing comes last.
    handleSheetWindowMessage(window, WM_DESTROY, 0, 0);
    // The queue's busy item belongs to this sheet and would be a dangling pointer once the sheet
    // is freed.
    if (sheet && scriptPostQueue().busyItem() && scriptPostQueue().busyItem()->sheet == sheet)
        scriptPostQueue().clearBusyItem();
    openSheets = std::max(0, openSheets - 1);
    if (sheet)
        freeCharsheet(window, sheet);
    return 0;
}

LRESULT onDialogWindowCreate(HWND window, LPARAM lParam) {
    auto* dialog = static_cast<SheetDialogRecord*>(familyCreationParameter(lParam));
    CharacterSheet& sheet = *dialog->sheet;
    // Only the dialog record is passed in, so its index comes from its position: a pointer to
    // dialogs[3] gives 3. The record must therefore lie in its sheet's array and have its sheet
    // pointer set, which openDialogWindow does.
    const int index = static_cast<int>(dialog - sheet.dialogs.data());
    setWindowSheet(window, &sheet);
    setWindowIndex(window, index);
    SIZE outer{};
    if (!buildDialogWindow(window, sheet, index, outer)) {
        releaseDialogWindowResources(*dialog);
        // The sheet lives on when one of its further dialogs fails to build, so only this window's
        // tie to it is cut.
        setWindowSheet(window, nullptr);
        return -1;
    }
    dialog->outerWidth = outer.cx;
    dialog->outerHeight = outer.cy;
    SendMessageA(window, kMsgRefreshTitle, 0, 0);
    return 0;
}

// Where the sheet window goes: its saved place, or with none the system's
// choice when windows may overlap, else the top left corner.
POINT sheetWindowPlace(const SheetDialogRecord& dialog) {
    // An x of -1 alone means that no place is saved; y is not looked at.
    if (dialog.x != -1)
        return {dialog.x, dialog.y};
    if (preferences().overlappingWindows)
        return {CW_USEDEFAULT, CW_USEDEFAULT};
    return {0, 0};
}

SIZE sheetWindowSize(const SheetDialogRecord& dialog) {
    // The width decides for both measures: -1 leaves the height to the system too.
    if (dialog.clientWidth == -1)
        return {CW_USEDEFAULT, CW_USEDEFAULT};
    return {dialog.clientWidth, dialog.clientHeight};
}

// Save All: a changed sheet is saved, and an untitled one gets a name even
// when unchanged.
LRESULT onSaveIfModified(HWND window) {
    CharacterSheet* sheet = getWindowSheet(window);
    // Zero covers three cases: no sheet, a sheet neither changed nor untitled, and a save that did
    // not succeed.
    if (!sheet || !(sheet->flags & (kSheetModified | kSheetUntitled)))
        return 0;
    return saveCharsheet(window, *sheet, (sheet->flags & kSheetUntitled) != 0) ? 1 : 0;
}

// A sheet that did not open goes with everything it read.
void discardSheet(std::unique_ptr<CharacterSheet> sheet) {
    freeCharacterSheetData(*sheet);
}

} // namespace

bool registerSheetWindowClasses(HINSTANCE instance) {
    // Registration stops at the first class that fails, and the classes before it stay registered.
    return registerFamilyClass(instance, kSheetWindowClass, charsheetWndProc) &&
           registerFamilyClass(instance, kDialogWindowClass, dlgWndProc) &&
           registerFamilyClass(instance, kListWindowClass, listWndProc) &&
           registerNotesWindowClass(instance) && registerDetailsWindowClass(instance) &&
           registerPictureControlClass(instance);
}

int openSheetCount() {
    return openSheets;
}

LRESULT CALLBACK charsheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onSheetWindowCreate(window, lParam);
    case WM_DESTROY:
        return onSheetWindowDestroy(window);
    case WM_SIZE:
        // Minimizing and maximizing skip the shared handler, while followSheetWindowSize is told
        // of them as well.
        if (wParam == SIZE_RESTORED)
            handleSheetWindowMessage(window, message, wParam, lParam);
        if (CharacterSheet* sheet = getWindowSheet(window))
            followSheetWindowSize(*sheet, window, wParam);
        // An MDI child has to pass WM_SIZE on to DefMDIChildProc, which does the work of
        // maximizing and restoring it.
        return DefMDIChildProcA(window, message, wParam, lParam);
    case kMsgRefreshTitle:
        if (CharacterSheet* sheet = getWindowSheet(window))
            SetWindowTextA(window, sheet->title.c_str());
        return 0;
    case WM_CLOSE:
        // MDI children are destroyed through their client window, not with DestroyWindow. If the
        // sheet may not close, returning 0 without that message keeps the window open.
        if (sheetWindowMayClose(window))
            SendMessageA(programContext().mdiClient, WM_MDIDESTROY,
                         reinterpret_cast<WPARAM>(window), 0);
        return 0;
    case WM_QUERYENDSESSION:
        return sheetWindowMayClose(window) ? 1 : 0;
    case kMsgSaveIfModified:
        return onSaveIfModified(window);
    default:
        return handleSheetWindowMessage(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK dlgWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        return onDialogWindowCreate(window, lParam);
    return handleSheetWindowMessage(window, message, wParam, lParam);
}

HWND openCharacterSheet(HANDLE file, const std::string& title, const std::string& path,
                        bool untitled, int kind) {
    // A name of 259 characters still passes; one of 260 is refused before anything is read.
    if (title.size() >= kMaxNameLength || path.size() >= kMaxNameLength) {
        showMessage("Names too long");
        return nullptr;
    }
    auto sheet = std::make_unique<CharacterSheet>();
    sheet->kind = kind;
    sheet->title = title;
    sheet->path = path;
    sheet->flags &= ~kSheetUntitled;
    HandleFileTarget target(file);
    KeywordFileContext context;
    beginKeywordRead(context, &target);
    context.fileName = title;
    if (!readCharacterSheetFile(*sheet, context) || !sheetCanOpen(*sheet)) {
        discardSheet(std::move(sheet));
        return nullptr;
    }
    // A sheet that names its game system changes the setting for the whole program; one without a
    // name leaves it alone.
    if (!sheet->gameSystemName.empty())
        preferences().gameSystem = sheet->gameSystemName;

    SheetDialogRecord& main = sheet->dialogs[0];
    main.sheet = sheet.get();
    const POINT place = sheetWindowPlace(main);
    const SIZE size = sheetWindowSize(main);
    // From here the window owns the sheet.
    CharacterSheet* opened = sheet.release();
    // onSheetWindowCreate runs inside this call, so dialog 0 is already built when a window comes
    // back.
    HWND window = createFamilyWindow(kSheetWindowClass, opened->title, place, size, opened);
    if (!window) {
        // The window that failed to build did not take the sheet.
        discardSheet(std::unique_ptr<CharacterSheet>(opened));
        return nullptr;
    }
    // The untitled flag is set only after a successful opening. It makes onSaveIfModified save the
    // sheet even when nothing has changed.
    markSheetModified(opened, 0);
    if (untitled)
        opened->flags |= kSheetUntitled;
    ++openSheets;
    warnWhenSheetEndedEarly(*opened);
    loadCharacterSheetScript(*opened);
    SetFocus(window);
    InvalidateRect(window, nullptr, TRUE);
    return window;
}

void reopenSheetWindows(CharacterSheet& sheet) {
    // Starts at 1 because dialog 0 is shown by the sheet window itself.
    for (int i = 1; i < sheet.dialogCount; ++i)
        if (sheet.dialogs[i].flags & kDialogWindowOpen)
            openDialogWindow(sheet, i);
    for (int i = 0; i < sheet.listCount; ++i)
        if (sheet.lists[i].flags & kListWindowOpen)
            openListWindow(sheet, i);
    if (sheet.flags & kSheetNotesOpen)
        openNotesWindow(sheet);
    if (sheet.flags & kSheetDetailsOpen)
        showDetailsWindow(sheet);
}

int openDialogWindow(CharacterSheet& sheet, int dialogIndex) {
    SheetDialogRecord& dialog = sheet.dialogs[dialogIndex];
    // A stored handle can outlast its window, so it is checked with IsWindow before the window is
    // brought up instead of a second one being made.
    if (HWND open = static_cast<HWND>(dialog.window); open && IsWindow(open)) {
        bringFamilyWindowUp(open);
        return 1;
    }
    // Dialog 0 gets its window only from openCharacterSheet, so a missing one is an error here.
    if (dialogIndex == 0) {
        showMessage("Error -- no window for main dialog!");
        return 0;
    }
    // onDialogWindowCreate reads this pointer during createFamilyWindow, so it has to be set
    // first.
    dialog.sheet = &sheet;
    if (dialog.clientWidth < 1) {
        dialog.clientWidth = kUntitledDialogWidth;
        dialog.clientHeight = kUntitledDialogHeight;
    }
    const int frame = GetSystemMetrics(SM_CXFRAME);
    SIZE outer{dialog.clientWidth + 2 * frame,
               dialog.clientHeight + frame + GetSystemMetrics(SM_CYCAPTION)};
    POINT place = placeFamilyWindow(sheet, dialog.x, dialog.y, outer.cx, outer.cy);
    HWND window = createFamilyWindow(kDialogWindowClass, "", place, outer, &dialog);
    // A failed creation stores null here and leaves the open flag as it was.
    dialog.window = window;
    if (window)
        dialog.flags |= kDialogWindowOpen;
    return window ? 1 : 0;
}

int freeCharsheet(HWND sheetWindow, CharacterSheet* sheet) {
    // The windows' state goes after the sheet, whose freeing still closes
    // windows.
    std::unique_ptr<SheetView> view(sheet->view);
    // The record is deleted by the reset below, whereas the view lasts until the function returns.
    std::unique_ptr<CharacterSheet> owned(sheet);
    setWaitCursor(true);
    // Set before any window closes, so that code run by the closing can tell that the sheet is
    // going away.
    sheet->flags |= kSheetFreeing;
    releaseShortcutSheet(*sheet);
    clearUndoStack(*sheet);
    // The sheet window is already being destroyed when onSheetWindowDestroy calls this, so it is
    // passed over. SendMessage returns only after the message is handled, so the other windows
    // close while the record still exists.
    for (HWND window : otherFamilyWindows(*sheet))
        if (window != sheetWindow)
            SendMessageA(programContext().mdiClient, WM_MDIDESTROY,
                         reinterpret_cast<WPARAM>(window), 0);
    freeCharacterSheetData(*sheet);
    owned.reset();
    setWaitCursor(false);
    return 1;
}
