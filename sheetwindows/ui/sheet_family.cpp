/*
 * Ties the windows of one sheet together: it stores the sheet and an index in each window, decides
 * where windows go, and moves, minimizes and restores them as a group. Lookups begin with the
 * window's data slots and go through the sheet's dialog and list records. Placement and packing
 * share one collection of the shown windows and measure everything against the client area of the
 * MDI client. Creation wraps a parameter in the MDI creation record, and a matching routine
 * unwraps it while the window is being created.
 */
#include "sheetwindows/ui/sheet_family.h"

#include "core/free_window_spot.h"
#include "core/preferences.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"
#include "core/window_packing.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/ui/selection_window.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cstddef>

namespace {

// A saved position within this many pixels of the client's right or bottom
// edge would leave the window out of reach.
constexpr int kReachableMargin = 20;

HWND asWindow(void* handle) {
    return static_cast<HWND>(handle);
}

void addIfOpen(std::vector<HWND>& windows, void* handle) {
    // A record can keep the handle of a window already destroyed, so the handle is checked as well
    // as tested for null.
    if (HWND window = asWindow(handle); window && IsWindow(window))
        windows.push_back(window);
}

// A client rectangle starts at 0,0, so its right and bottom are the width and height.
SIZE mdiClientSize() {
    RECT client{};
    GetClientRect(programContext().mdiClient, &client);
    return {client.right, client.bottom};
}

// One shown window of the family, as placement sees it.
struct PlacedWindow {
    HWND window;
    PackedWindow placed;
};

void addIfShown(std::vector<PlacedWindow>& windows, void* handle, bool stretches) {
    HWND window = asWindow(handle);
    // Hidden windows take up no room. Minimized ones still count as visible and are included with
    // the rectangle of their icon.
    if (!window || !IsWindow(window) || !IsWindowVisible(window))
        return;
    RECT rect = getWindowRectInParent(window);
    windows.push_back({window, {{rect.left, rect.top, rect.right, rect.bottom}, stretches}});
}

// The windows placement works with: the sheet's dialog windows (the sheet
// window among them), its list windows and its notes window; only lists and
// notes may change size.
std::vector<PlacedWindow> collectSheetWindows(const CharacterSheet& sheet) {
    // The details window is not collected, so packing leaves it where it is and a new window may
    // be placed over it.
    std::vector<PlacedWindow> windows;
    for (int i = 0; i < sheet.dialogCount; ++i)
        addIfShown(windows, sheet.dialogs[i].window, false);
    for (int i = 0; i < sheet.listCount; ++i)
        addIfShown(windows, listWindowOf(sheet, i), true);
    addIfShown(windows, notesWindowOf(sheet), true);
    return windows;
}

// What a new window must not cover.
std::vector<PixelRect> openFamilyRects(const CharacterSheet& sheet) {
    std::vector<PixelRect> rects;
    for (const PlacedWindow& window : collectSheetWindows(sheet))
        rects.push_back(window.placed.rect);
    return rects;
}

POINT freeFamilySpot(const CharacterSheet& sheet, int width, int height, SIZE client) {
    std::optional<PixelPoint> spot =
        findFreeWindowSpot(openFamilyRects(sheet), width, height, client.cx, client.cy);
    // With no room left the system's default position is used, which may overlap other windows.
    if (!spot)
        return {CW_USEDEFAULT, CW_USEDEFAULT};
    return {spot->x, spot->y};
}

} // namespace

// The window's class must reserve kFamilyWindowExtra extra bytes, or the slot does not exist and
// the call stores nothing.
void setWindowSheet(HWND window, CharacterSheet* sheet) {
    SetWindowLongPtrA(window, kFamilySheetSlot, reinterpret_cast<LONG_PTR>(sheet));
}

CharacterSheet* getWindowSheet(HWND window) {
    if (!window || !IsWindow(window))
        return nullptr;
    auto* sheet = reinterpret_cast<CharacterSheet*>(GetWindowLongPtrA(window, kFamilySheetSlot));
    // Extra window bytes start as zero, so a window whose sheet was not yet set gives null here,
    // before the tag is read.
    return sheet && sheet->tag == kLiveSheetTag ? sheet : nullptr;
}

void setWindowIndex(HWND window, int index) {
    SetWindowLongPtrA(window, kFamilyIndexSlot, index);
}

// An index that was never set reads as 0, the same value as the first dialog or list.
int getWindowIndex(HWND window) {
    return static_cast<int>(GetWindowLongPtrA(window, kFamilyIndexSlot));
}

// The two results are separate: a sheet can come back with a null dialog when the index lies
// outside its dialogs. Callers have to test both.
CharacterSheet* getWindowDialog(HWND window, SheetDialogRecord*& dialog) {
    dialog = nullptr;
    CharacterSheet* sheet = getWindowSheet(window);
    if (!sheet)
        return nullptr;
    int index = getWindowIndex(window);
    if (index >= 0 && index < sheet->dialogCount)
        dialog = &sheet->dialogs[index];
    return sheet;
}

// Uses the same index slot as the dialog lookup, so the caller must know the kind of window: index
// 2 means the third list here and the third dialog there.
CharacterSheet* getWindowList(HWND window, SheetListRecord*& list) {
    list = nullptr;
    CharacterSheet* sheet = getWindowSheet(window);
    if (!sheet)
        return nullptr;
    int index = getWindowIndex(window);
    if (index >= 0 && index < sheet->listCount)
        list = &sheet->lists[index];
    return sheet;
}

std::vector<HWND> otherFamilyWindows(const CharacterSheet& sheet) {
    std::vector<HWND> windows;
    addIfOpen(windows, notesWindowOf(sheet));
    addIfOpen(windows, detailsWindowOf(sheet));
    for (int i = 0; i < sheet.listCount; ++i)
        addIfOpen(windows, listWindowOf(sheet, i));
    // Dialog 0 is the sheet window itself and is left out.
    for (int i = 1; i < sheet.dialogCount; ++i)
        addIfOpen(windows, sheet.dialogs[i].window);
    return windows;
}

void refreshSheetTitles(CharacterSheet& sheet) {
    // The handles are collected before any message is sent, and the sheet window, which the
    // collection leaves out, is added last.
    std::vector<HWND> windows = otherFamilyWindows(sheet);
    addIfOpen(windows, sheetWindowOf(sheet));
    for (HWND window : windows)
        SendMessageA(window, kMsgRefreshTitle, 0, 0);
}

POINT placeFamilyWindow(CharacterSheet& sheet, int x, int y, int width, int height) {
    SIZE client = mdiClientSize();
    // An x of -1 marks a window never placed, and y is then not looked at.
    if (x == -1)
        return preferences().overlappingWindows ? POINT{CW_USEDEFAULT, CW_USEDEFAULT}
                                                : freeFamilySpot(sheet, width, height, client);
    // In a client area of 800 by 600 a saved 779,579 is kept, while 780,100 goes to the default
    // position because 780 is not below 800 - 20. Only the right and bottom edges are tested.
    if (x < client.cx - kReachableMargin && y < client.cy - kReachableMargin)
        return {x, y};
    return {CW_USEDEFAULT, CW_USEDEFAULT};
}

void packSheetWindows(const CharacterSheet& sheet) {
    const std::vector<PlacedWindow> windows = collectSheetWindows(sheet);
    std::vector<PackedWindow> placed;
    for (const PlacedWindow& window : windows)
        placed.push_back(window.placed);
    SIZE client = mdiClientSize();
    const std::vector<PixelRect> packed = packWindows(placed, client.cx, client.cy);
    // The packed rectangles are matched to the windows by position, so packWindows must return one
    // for each input in the same order. Stacking order and activation stay as they were.
    for (std::size_t i = 0; i < windows.size(); ++i)
        SetWindowPos(windows[i].window, nullptr, packed[i].left, packed[i].top, packed[i].width(),
                     packed[i].height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void selectNotesTip() {
    constexpr int kNotesTip = 1;
    constexpr int kNotesTipHelpContext = 111;
    selectTip(kNotesTip, kNotesTipHelpContext);
}

void showFamilyShortcuts(CharacterSheet& sheet, bool activated, LPARAM nowActive) {
    if (activated)
        setDialogShortcutContext(sheet, sheet.dialogs[0]);
    else if (!nowActive)
        setMainShortcutContext();
}

void bringFamilyWindowUp(HWND window) {
    // Restoring comes first, so that the rectangle measured next is that of the full window and
    // not of its icon.
    ShowWindow(window, SW_RESTORE);
    RECT rect = getWindowRectInParent(window);
    SIZE client = mdiClientSize();
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    bool moved = false;
    if (rect.left > client.cx - kReachableMargin) {
        // In a client 800 wide, a window 300 wide at 790 moves to 500, with its right edge on the
        // client's. One 900 wide would come to -100 and is held at 0, which keeps its left side in
        // view.
        rect.left = std::max(0L, client.cx - width);
        moved = true;
    }
    if (rect.top > client.cy - kReachableMargin) {
        rect.top = std::max(0L, client.cy - height);
        moved = true;
    }
    // The move is suppressed when neither coordinate changed, so the call then only raises the
    // window.
    UINT flags = SWP_NOSIZE | (moved ? 0 : SWP_NOMOVE);
    SetWindowPos(window, HWND_TOP, rect.left, rect.top, 0, 0, flags);
    // Done last, because the selection window takes its place from where this window finally
    // stands.
    placeSelectionWindowBeside(window);
}

void followSheetWindowSize(CharacterSheet& sheet, HWND sheetWindow, WPARAM sizeType) {
    // Other size types, such as maximizing, leave the rest of the family as it is.
    if (sizeType != SIZE_RESTORED && sizeType != SIZE_MINIMIZED)
        return;
    RECT corner = getWindowRectInParent(sheetWindow);
    for (HWND window : otherFamilyWindows(sheet)) {
        if (sizeType == SIZE_RESTORED) {
            // Windows sends SIZE_RESTORED for ordinary resizing too. Testing for an icon keeps the
            // already open windows untouched while the sheet window is being sized.
            if (IsIconic(window))
                ShowWindow(window, SW_RESTORE);
            continue;
        }
        // Minimized without activation so that the sheet window keeps its state as the active one.
        // The icon is then moved to the sheet window's corner and put directly behind it in the
        // stacking order.
        ShowWindow(window, SW_SHOWMINNOACTIVE);
        SetWindowPos(window, sheetWindow, corner.left, corner.top, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// The message is sent, not posted, so the local record and the caption need to live only until it
// returns. The result is null when the window could not be created.
HWND createFamilyWindow(const char* className, const std::string& caption, POINT place, SIZE size,
                        void* creationParameter) {
    MDICREATESTRUCTA create{};
    create.szClass = className;
    create.szTitle = caption.c_str();
    create.hOwner = programContext().instance;
    create.x = place.x;
    create.y = place.y;
    create.cx = size.cx;
    create.cy = size.cy;
    create.style = kFamilyWindowStyle;
    create.lParam = reinterpret_cast<LPARAM>(creationParameter);
    return reinterpret_cast<HWND>(SendMessageA(programContext().mdiClient, WM_MDICREATE, 0,
                                               reinterpret_cast<LPARAM>(&create)));
}

// Valid only while handling the creation message of a window made through the MDI client:
// lpCreateParams then points to the MDI creation record, whose lParam holds the caller's value.
// The pointers are not to be kept after that message.
void* familyCreationParameter(LPARAM createLParam) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(createLParam);
    return reinterpret_cast<void*>(static_cast<MDICREATESTRUCTA*>(create->lpCreateParams)->lParam);
}

LRESULT moveFamilyWindow(HWND window, int16_t& x, int16_t& y, WPARAM wParam, LPARAM lParam) {
    // The place of an icon must not replace the saved place of the open window, or the window
    // would later reopen where its icon stood.
    if (!IsIconic(window)) {
        RECT place = getWindowRectInParent(window);
        x = static_cast<int16_t>(place.left);
        y = static_cast<int16_t>(place.top);
    }
    // MDI child windows must pass WM_MOVE on even when they handle it, since the default procedure
    // keeps the MDI client's scroll bars up to date.
    return DefMDIChildProcA(window, WM_MOVE, wParam, lParam);
}
