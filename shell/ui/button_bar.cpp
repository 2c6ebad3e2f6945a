/*
 * Draws and runs the shell's button bars and the single tooltip window they share. createButtonBar
 * builds a ButtonBar record and ties it to its window; buttonBarWndProc fetches it for each
 * message, passes it to the handlers and deletes it on WM_DESTROY. A mouse press runs from
 * onLeftButtonDown to onLeftButtonUp with the mouse captured, and a completed click goes to the
 * owner as WM_COMMAND. Without a press, mouse moves and the hover timer yield HoverActions, which
 * apply carries out. A second timer keeps the greyed look in step with the menus.
 */
#include "shell/ui/button_bar.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/subclassed_window.h"
#include "core/ui/unique_handle.h"
#include "scripts/script_run.h"
#include "shell/ui/frame_layout.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/status_bar.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Both timers belong to the bar's window and are told apart by wParam. The hover timer comes and
// goes through apply; the state timer runs for as long as the bar lives.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT_PTR kStateTimer = 2;

// Owned by its window from the end of createButtonBar until WM_DESTROY. The arrays buttons and
// combos run in parallel: one index means the same entry in both.
struct ButtonBar {
    HWND owner = nullptr;
    HWND window = nullptr;
    UniqueBitmap bitmap;
    UniqueBitmap greyedBitmap; // the strip as greyed buttons show it; may be missing
    COLORREF transparent = 0;
    int imageHeight = 0;
    int imageWidth = 0;
    std::vector<ButtonDef> buttons;
    std::vector<HWND> combos; // per entry; null for all but combo boxes
    // An index into buttons, or -1 while none is pressed.
    int pressedIndex = -1;    // the button pressed with the mouse while captured
    TooltipHover hover;
};

// At most one tooltip exists at a time, whichever bar or other caller asked for it; null while
// there is none.
HWND tooltipWindow = nullptr;

// Null until createButtonBar has stored the record and again once WM_DESTROY has cleared it, so
// callers that can run at those times must test it.
ButtonBar* barOf(HWND window) {
    return reinterpret_cast<ButtonBar*>(GetWindowLongPtrA(window, 0));
}

// While the mouse is captured it can be left of or above the bar. The casts keep the sign, so
// 0xFFFB is read as -5 and not as 65531.
BarPoint pointOf(LPARAM lParam) {
    return BarPoint{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

RECT rectOf(const BarRect& rect) {
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

// LineTo leaves out the end point: a line from x 2 to x 6 covers 2 to 5. The callers choose their
// ends with that in mind.
void line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
    SelectedObject selected(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Bar buttons are drawn only through here, so drawnPressed, set at the end, tells the other
// methods what the screen shows.
void drawBarButton(HDC dc, ButtonBar& bar, ButtonDef& button, bool pressed) {
    const BarRect& r = button.rect;
    RECT rect = rectOf(r);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    UniqueHandle<HPEN, DeleteObject> highlight(
        CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT)));
    UniqueHandle<HPEN, DeleteObject> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)));
    // The rectangle's right and bottom edges lie just outside it; these are the last column and
    // row inside.
    int right = r.right - 1;
    int bottom = r.bottom - 1;
    // Dark lines at the top and left with light ones at the bottom and right make the button look
    // sunken; the other branch swaps them to make it look raised.
    if (pressed) {
        line(dc, black, r.left, bottom, r.left, r.top);
        line(dc, black, r.left, r.top, right + 1, r.top);
        line(dc, shadow.get(), r.left + 1, bottom - 1, r.left + 1, r.top + 1);
        line(dc, shadow.get(), r.left + 1, r.top + 1, right, r.top + 1);
        line(dc, highlight.get(), r.left, bottom, right, bottom);
        line(dc, highlight.get(), right, bottom, right, r.top);
    } else {
        line(dc, highlight.get(), r.left, bottom, r.left, r.top);
        line(dc, highlight.get(), r.left, r.top, right, r.top);
        line(dc, shadow.get(), right - 1, r.top + 1, right - 1, bottom - 1);
        line(dc, shadow.get(), r.left + 1, bottom - 1, right, bottom - 1);
        line(dc, black, r.left, bottom, right, bottom);
        line(dc, black, right, bottom, right, r.top - 1);
    }
    UniqueDc images(CreateCompatibleDC(dc));
    if (images) {
        // Without a greyed strip a greyed button shows its normal image.
        HBITMAP shown =
            button.greyed && bar.greyedBitmap ? bar.greyedBitmap.get() : bar.bitmap.get();
        SelectedObject strip(images.get(), shown);
        // A pressed image sits one pixel further right and down, so that it seems to move with the
        // button.
        int offset = pressed ? 4 : 3;
        // The images stand side by side in the strip. With a height of 16 each is 17 wide, so
        // image 3 starts at x 51. Pixels of the transparent colour are left out and the button
        // face shows through.
        TransparentBlt(dc, r.left + offset, r.top + offset, bar.imageWidth, bar.imageHeight,
                       images.get(), button.imageOrWidth * bar.imageWidth, 0, bar.imageWidth,
                       bar.imageHeight, bar.transparent);
    }
    button.drawnPressed = pressed;
}

// For changes between paints: draws straight to the window instead of waiting for WM_PAINT. The
// index must be valid.
void redrawButton(ButtonBar& bar, int index, bool pressed) {
    WindowDc dc(bar.window);
    drawBarButton(dc.get(), bar, bar.buttons[static_cast<size_t>(index)], pressed);
}

void showStatusId(int id) {
    if (shell.statusBar)
        SendMessageA(shell.statusBar, kStatusSetText, static_cast<WPARAM>(id), 0);
}

void showTooltip(ButtonBar& bar) {
    // Comes before the test of the text, so that moving to a button without one still removes the
    // old tip.
    hideTooltipWindow();
    const ButtonDef& button = bar.buttons[static_cast<size_t>(bar.hover.hoverIndex)];
    if (!button.tooltip)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    // The tooltip is a child of the frame, so its place is given in the frame's client
    // coordinates, not in the bar's.
    ScreenToClient(shell.frameWindow, &cursor);
    showTooltipWindow(button.tooltip, {cursor.x, cursor.y + 18});
    // Must come last: hiding a tip refreshes the status text and would wipe out what is set here.
    showStatusId(button.commandId);
}

// Hiding comes before showing and stopping before starting, so one set of actions can replace a
// tip or restart the timer.
void apply(ButtonBar& bar, const HoverActions& actions) {
    if (actions.hideTip)
        hideTooltipWindow();
    if (actions.stopTimer)
        KillTimer(bar.window, kHoverTimer);
    if (actions.startTimer)
        SetTimer(bar.window, kHoverTimer, actions.startTimer, nullptr);
    if (actions.showTip)
        showTooltip(bar);
}

// Whether each command is greyed as the owner's menu would show it now: the
// frame asks the active window to set up its menu. Commands that are in no
// menu (Move Up, Move Down) are asked for in a menu of their own, greyed
// until the active window enables them, so that they work where a window
// takes them and are greyed where none does.
std::vector<bool> greyedCommands(const std::vector<int>& commandIds) {
    HWND frame = shell.frameWindow;
    HMENU menu = GetMenu(frame);
    // Sent, not posted, so the menu is up to date when its states are read below.
    SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    std::vector<UINT> states;
    UniqueHandle<HMENU, DestroyMenu> own(CreatePopupMenu());
    bool ownUsed = false;
    for (int id : commandIds) {
        // A result of -1 means that the menu has no such command.
        states.push_back(GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND));
        if (states.back() == static_cast<UINT>(-1) && own) {
            AppendMenuA(own.get(), MF_STRING | MF_GRAYED, static_cast<UINT_PTR>(id), "");
            ownUsed = true;
        }
    }
    // The second round is needed only when some command was missing from the frame's menu.
    if (ownUsed)
        SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(own.get()), 0);
    std::vector<bool> greyed;
    // The results keep the order of commandIds, and the callers rely on that. A command found in
    // neither menu counts as greyed.
    for (std::size_t i = 0; i < commandIds.size(); ++i) {
        UINT state = states[i];
        if (state == static_cast<UINT>(-1) && own)
            state = GetMenuState(own.get(), static_cast<UINT>(commandIds[i]), MF_BYCOMMAND);
        greyed.push_back(state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)));
    }
    return greyed;
}

// Tells which entries take their greyed state from the menus; those flagged kAlwaysEnabled are
// left out. The loops in refreshGreyedButtons must both use this same test.
bool followsMenu(const ButtonDef& button) {
    return button.isButton() && !(button.flags & kAlwaysEnabled);
}

// Each button is drawn greyed while its command is greyed, as the menus
// show it. Not while a menu is open, a dialog holds the frame or a script
// runs: setting up the menus then could change what the user is looking at
// or what the script works on.
void refreshGreyedButtons(ButtonBar& bar) {
    // GetGUIThreadInfo needs the size set beforehand. A pressed button also holds the refresh
    // back, so its look does not change under the mouse.
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!IsWindowVisible(bar.window) || !IsWindowEnabled(shell.frameWindow) ||
        bar.pressedIndex >= 0 || isScriptRunning() ||
        (GetGUIThreadInfo(GetCurrentThreadId(), &thread) && (thread.flags & GUI_INMENUMODE)))
        return;
    std::vector<int> ids;
    for (const ButtonDef& button : bar.buttons)
        if (followsMenu(button))
            ids.push_back(button.commandId);
    const std::vector<bool> greyed = greyedCommands(ids);
    // Walks greyed, which has entries only for the buttons that follow the menu. With a button, a
    // gap and a button, the entries 0 and 2 take greyed[0] and greyed[1].
    std::size_t next = 0;
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        ButtonDef& button = bar.buttons[i];
        if (!followsMenu(button))
            continue;
        // This runs at every poll, so only buttons that changed are redrawn, each in the pressed
        // or raised state it already has.
        if (button.greyed != greyed[next]) {
            button.greyed = greyed[next];
            redrawButton(bar, static_cast<int>(i), button.drawnPressed);
        }
        ++next;
    }
}

// The strip with every pixel but the transparent ones in the grey a
// greyed button shows; none when the strip cannot be read.
HBITMAP makeGreyedStrip(HBITMAP strip, COLORREF transparent) {
    BITMAP info{};
    GetObjectA(strip, sizeof info, &info);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel the rows need no padding, so width times height entries hold the whole
    // image.
    std::vector<RGBQUAD> pixels(static_cast<std::size_t>(info.bmWidth) *
                                static_cast<std::size_t>(info.bmHeight));
    UniqueDc dc(CreateCompatibleDC(nullptr));
    // GetDIBits returns the number of rows it copied; anything but the full height counts as a
    // failure.
    if (pixels.empty() || !dc ||
        GetDIBits(dc.get(), strip, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &format,
                  DIB_RGB_COLORS) != info.bmHeight)
        return nullptr;
    for (RGBQUAD& pixel : pixels) {
        // The transparent pixels keep their colour, because TransparentBlt picks them out by that
        // same colour when the greyed strip is drawn.
        if (RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue) == transparent)
            continue;
        const BarColour grey =
            greyedImageColour(BarColour{pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue});
        pixel.rgbRed = grey.red;
        pixel.rgbGreen = grey.green;
        pixel.rgbBlue = grey.blue;
    }
    void* bits = nullptr;
    HBITMAP greyed = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The new bitmap was made from the same format, so the rows match and can be copied in one
    // piece. The caller takes over the bitmap.
    if (greyed)
        std::memcpy(bits, pixels.data(), pixels.size() * sizeof(RGBQUAD));
    return greyed;
}

void onLeftButtonDown(ButtonBar& bar, BarPoint point) {
    // A press ends any hover first, whether or not it hits a button.
    apply(bar, hoverCancel(bar.hover));
    int index = buttonAtPoint(bar.buttons, point);
    if (index < 0)
        return;
    ButtonDef& button = bar.buttons[static_cast<size_t>(index)];
    if (followsMenu(button)) {
        // Asked afresh, since the state from the last poll may be out of date. A button found
        // greyed is redrawn if needed and takes no press.
        const bool greyed = greyedCommands({button.commandId}).front();
        if (greyed != button.greyed) {
            button.greyed = greyed;
            redrawButton(bar, index, button.drawnPressed);
        }
        if (greyed)
            return;
    }
    bar.pressedIndex = index;
    // With the capture the bar still gets the moves and the release when the mouse has left it.
    SetCapture(bar.window);
    redrawButton(bar, index, true);
    showStatusId(button.commandId);
}

// The button is raised while the mouse is off it and sinks again when the mouse returns, so the
// user can see whether letting go will count.
void onCapturedMove(ButtonBar& bar, BarPoint point) {
    ButtonDef& button = bar.buttons[static_cast<size_t>(bar.pressedIndex)];
    bool inside = button.rect.contains(point);
    if (inside != button.drawnPressed)
        redrawButton(bar, bar.pressedIndex, inside);
}

void onLeftButtonUp(ButtonBar& bar, BarPoint point) {
    int index = bar.pressedIndex;
    // The press is ended before the command is sent, since refreshGreyedButtons does nothing while
    // pressedIndex is set.
    bar.pressedIndex = -1;
    ReleaseCapture();
    ButtonDef& button = bar.buttons[static_cast<size_t>(index)];
    // A push button comes up at once. The other kinds keep their look until it is known whether
    // the release was on the button.
    if (button.kind == ButtonKind::push)
        redrawButton(bar, index, false);
    if (button.rect.contains(point)) {
        // The button pressed until now comes up; the clicked one keeps the sunken look it had
        // under the mouse.
        if (button.kind == ButtonKind::radio) {
            std::vector<int> partners = pressedRadioPartners(bar.buttons, index);
            if (!partners.empty())
                redrawButton(bar, partners.front(), false);
        } else if (button.kind == ButtonKind::toggle) {
            // The new state also decides the look: a toggle that was off turns on and stays sunken
            // after the release.
            button.toggled = !button.toggled;
            redrawButton(bar, index, button.toggled);
        }
        SendMessageA(bar.owner, WM_COMMAND, static_cast<WPARAM>(button.commandId), 0);
        // What the command did may change what the other buttons offer.
        if (IsWindow(bar.window))
            refreshGreyedButtons(bar);
    } else if (button.kind != ButtonKind::push) {
        // Released elsewhere, so no command is sent, and a toggle goes back to the look of its
        // unchanged state.
        redrawButton(bar, index, button.kind == ButtonKind::toggle && button.toggled);
    }
    showStatusId(static_cast<int>(IDS_DEFAULT_STATUS));
}

void onMouseMove(ButtonBar& bar, BarPoint point) {
    // Both tests are needed: the capture may have been lost to another window while pressedIndex
    // is still set.
    if (bar.pressedIndex >= 0 && GetCapture() == bar.window) {
        onCapturedMove(bar, point);
        return;
    }
    apply(bar, hoverMouseMove(bar.hover, buttonAtPoint(bar.buttons, point), point,
                              GetCapture() == bar.window, GetTickCount()));
}

void onTimer(ButtonBar& bar) {
    // A timer message carries no usable position, so the cursor is asked for and converted to the
    // bar's coordinates.
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(bar.window, &cursor);
    BarPoint point{cursor.x, cursor.y};
    apply(bar, hoverTimer(bar.hover, buttonAtPoint(bar.buttons, point), point, GetTickCount()));
}

void paintBar(ButtonBar& bar) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(bar.window, &paint);
    RECT client;
    GetClientRect(bar.window, &client);
    UniqueHandle<HPEN, DeleteObject> highlight(
        CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT)));
    UniqueHandle<HPEN, DeleteObject> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)));
    line(dc, highlight.get(), 0, 0, client.right, 0);
    line(dc, shadow.get(), 0, kButtonBarHeight - 1, client.right, kButtonBarHeight - 1);
    for (ButtonDef& button : bar.buttons) {
        // Combo boxes are child windows and paint themselves; gaps show nothing. Passing
        // drawnPressed back in keeps each button as it was.
        if (button.isButton())
            drawBarButton(dc, bar, button, button.drawnPressed);
    }
    EndPaint(bar.window, &paint);
}

// Sets the look from outside without sending a command, for each button with this id. Pressing a
// radio button first raises its pressed partners.
void setButtonState(ButtonBar& bar, int commandId, bool pressed) {
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        ButtonDef& button = bar.buttons[i];
        if (button.commandId != commandId || !button.isButton())
            continue;
        int index = static_cast<int>(i);
        if (button.kind == ButtonKind::radio && pressed) {
            for (int partner : pressedRadioPartners(bar.buttons, index))
                redrawButton(bar, partner, false);
        }
        // Kept in step so that the next click starts from the state set here.
        if (button.kind == ButtonKind::toggle)
            button.toggled = pressed;
        redrawButton(bar, index, pressed);
    }
}

// Null when no entry with this id has a combo box, also when creating the box failed.
HWND comboOf(const ButtonBar& bar, int commandId) {
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        if (bar.buttons[i].commandId == commandId && bar.combos[i])
            return bar.combos[i];
    }
    return nullptr;
}

// The edit field of a bar's combo box: Tab and Enter commit the text, with
// the letter case of the list entry it matches; Esc puts the last text back.
class ComboEditSubclass : public SubclassedWindow {
  public:
    ComboEditSubclass(HWND edit, HWND bar, HWND combo, int commandId)
        : SubclassedWindow(edit), bar_(bar), combo_(combo), commandId_(commandId) {}

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            // Notes the text for Esc before the edit field gets it; a null lParam stands for an
            // empty text.
            remembered_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
            break;
        case WM_KEYDOWN:
            if (wParam == VK_TAB || wParam == VK_RETURN) {
                commit(window);
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                // Goes straight to the previous procedure, so the case above does not copy
                // remembered_ from its own buffer.
                callPrevious(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(remembered_.c_str()));
                return 0;
            }
            break;
        case WM_CHAR:
            // The keys handled above also produce character messages. They are swallowed here so
            // that the edit field does not act on them; 27 is Esc.
            if (wParam == '\t' || wParam == '\r' || wParam == 27)
                return 0;
            break;
        default:
            break;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

  private:
    void commit(HWND edit) {
        char text[256];
        GetWindowTextA(edit, text, sizeof text);
        // The search ignores letter case and begins at the top of the list: typing "arial" finds
        // the entry "Arial", whose spelling then replaces what was typed.
        LRESULT found = SendMessageA(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text));
        // CB_GETLBTEXT takes no buffer size, so the length is checked first: 255 characters and
        // the closing zero just fit.
        if (found != CB_ERR && SendMessageA(combo_, CB_GETLBTEXTLEN, static_cast<WPARAM>(found),
                                            0) < static_cast<LRESULT>(sizeof text)) {
            SendMessageA(combo_, CB_GETLBTEXT, static_cast<WPARAM>(found),
                         reinterpret_cast<LPARAM>(text));
            callPrevious(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        }
        // Sent whether or not the list holds the text; the bar passes it on to its owner.
        SendMessageA(bar_, kBarComboCommitted, static_cast<WPARAM>(commandId_), 0);
    }

    HWND bar_;
    HWND combo_;
    int commandId_;
    std::string remembered_;
};

void createCombos(ButtonBar& bar) {
    // Sized before the loop, so comboOf can use the index of a button for both arrays even where
    // no box was made.
    bar.combos.assign(bar.buttons.size(), nullptr);
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        const ButtonDef& entry = bar.buttons[i];
        if (entry.isGap() || entry.kind != ButtonKind::combo)
            continue;
        const BarRect& r = entry.rect;
        // The entry's flags supply the combo box style. Its command id becomes the child id, which
        // the box's WM_COMMAND messages carry.
        HWND combo = CreateWindowExA(0, "combobox", "",
                                     entry.flags | WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP,
                                     r.left, r.top, r.right - r.left, r.bottom - r.top, bar.window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.commandId)),
                                     shell.instance, nullptr);
        if (!combo)
            continue;
        SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(shell.sharedFont.get()), FALSE);
        // Only a combo box with an edit field has this child; one that offers just a list is left
        // as it is.
        if (HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr))
            subclassWindow<ComboEditSubclass>(edit, bar.window, combo, entry.commandId);
        bar.combos[i] = combo;
    }
}

LRESULT onBarRightButtonUp(HWND window, LPARAM lParam) {
    // Only bars that sit directly on the frame offer the background menu.
    if (GetParent(window) != shell.frameWindow)
        return 0;
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(window, &point);
    showBackgroundContextMenu(point.x, point.y);
    return 0;
}

void sizeTooltipToText(HWND tip) {
    char text[MAX_PATH + 1]; // a group entry shows its full path
    int length = GetWindowTextA(tip, text, sizeof text);
    WindowDc dc(tip);
    SelectedObject font(dc.get(), shell.sharedFont.get());
    SIZE extent{};
    GetTextExtentPoint32A(dc.get(), text, length, &extent);
    // The text is drawn at 2, 2, so five more pixels leave room for the border on both sides: a
    // text of 80 by 13 gets a window of 85 by 18.
    int width = extent.cx + 5;
    int height = extent.cy + 5;
    RECT placed;
    GetWindowRect(tip, &placed);
    HWND parent = GetParent(tip);
    // Turns both corners from screen coordinates into those of the parent, which SetWindowPos
    // expects for a child window.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    RECT client;
    GetClientRect(parent, &client);
    int left = placed.left;
    // Keeps the tip inside the frame: at 760 with a width of 85 and a client width of 800 it would
    // reach 845, so it moves to 714. A tip wider than the frame starts at 0.
    if (left + width > client.right - 1)
        left = std::max(0, static_cast<int>(client.right) - 1 - width);
    SetWindowPos(tip, nullptr, left, placed.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void paintTooltip(HWND tip) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(tip, &paint);
    RECT client;
    GetClientRect(tip, &client);
    const COLORREF paleYellow = RGB(255, 255, 216);
    UniqueBrush fill(CreateSolidBrush(paleYellow));
    {
        SelectedObject brush(dc, fill.get());
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
    }
    char text[MAX_PATH + 1]; // a group entry shows its full path
    int length = GetWindowTextA(tip, text, sizeof text);
    SelectedObject font(dc, shell.sharedFont.get());
    // TextOut fills the ground behind the letters, so that colour must match the fill.
    SetBkColor(dc, paleYellow);
    TextOutA(dc, 2, 2, text, length);
    EndPaint(tip, &paint);
}

} // namespace

HWND createButtonBar(HWND owner, const char* bitmapName, std::vector<ButtonDef> buttons) {
    // Messages sent during creation find no record yet and go to the default procedure.
    HWND window =
        CreateWindowExA(0, kButtonBarClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 20,
                        kButtonBarHeight, owner, nullptr, shell.instance, nullptr);
    if (!window) {
        showMessage("Unable to create button bar window %s", bitmapName);
        return nullptr;
    }
    auto bar = std::make_unique<ButtonBar>();
    bar->owner = owner;
    bar->window = window;
    bar->buttons = std::move(buttons);
    bar->bitmap.reset(static_cast<HBITMAP>(
        LoadImageA(shell.instance, bitmapName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bar->bitmap) {
        showMessage("Unable to load bitmap %s", bitmapName);
        // The record is not yet tied to the window, so bar still owns it and frees it on return.
        DestroyWindow(window);
        return nullptr;
    }
    BITMAP info{};
    GetObjectA(bar->bitmap.get(), sizeof info, &info);
    {
        UniqueDc images(CreateCompatibleDC(nullptr));
        SelectedObject strip(images.get(), bar->bitmap.get());
        // The top left pixel of the strip sets the transparent colour, and makeGreyedStrip needs
        // it next.
        bar->transparent = GetPixel(images.get(), 0, 0);
    }
    bar->greyedBitmap.reset(makeGreyedStrip(bar->bitmap.get(), bar->transparent));
    bar->imageHeight = info.bmHeight;
    // Each image is one pixel wider than it is high: 17 for a height of 16.
    bar->imageWidth = info.bmHeight + 1;
    // Must come before createCombos, which takes the places of the boxes from the rectangles.
    layoutBarButtons(bar->buttons, bar->imageHeight);
    createCombos(*bar);
    // From here on the window owns the record and WM_DESTROY deletes it.
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(bar.release()));
    SetTimer(window, kStateTimer, kButtonStatePoll, nullptr);
    return window;
}

LRESULT CALLBACK buttonBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonBar* bar = barOf(window);
    if (!bar)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paintBar(*bar);
        return 0;
    case WM_LBUTTONDOWN:
        onLeftButtonDown(*bar, pointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(*bar, pointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        // A release without a press that began on this bar is ignored; onLeftButtonUp needs a
        // valid pressedIndex.
        if (bar->pressedIndex >= 0 && GetCapture() == window)
            onLeftButtonUp(*bar, pointOf(lParam));
        return 0;
    case WM_RBUTTONUP:
        return onBarRightButtonUp(window, lParam);
    case WM_TIMER:
        if (wParam == kHoverTimer)
            onTimer(*bar);
        else if (wParam == kStateTimer)
            refreshGreyedButtons(*bar);
        return 0;
    case kBarSetButtonState:
        setButtonState(*bar, static_cast<int>(wParam), LOWORD(lParam) != 0);
        return 0;
    case kBarGetCombo:
        return reinterpret_cast<LRESULT>(comboOf(*bar, static_cast<int>(wParam)));
    case kBarComboCommitted:
    case WM_COMMAND:
        return SendMessageA(bar->owner, message, wParam, lParam);
    case WM_DESTROY:
        KillTimer(window, kHoverTimer);
        KillTimer(window, kStateTimer);
        // The tooltip is shared, so it is hidden only when this bar's hover had shown it.
        if (bar->hover.state == HoverState::shown)
            hideTooltipWindow();
        // The shell's handle to this bar is cleared, so that no message is sent to a window that
        // is gone.
        for (HWND* slot : {&shell.mainBar, &shell.dialogEditorBar, &shell.printTemplateBar}) {
            if (*slot == window)
                *slot = nullptr;
        }
        // Cleared before the delete, since further messages such as WM_NCDESTROY still arrive and
        // must not find the freed record.
        SetWindowLongPtrA(window, 0, 0);
        delete bar;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK toolTipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The window's text is already set at this point, so the size is right before the first
        // paint.
        sizeTooltipToText(window);
        return 0;
    case WM_PAINT:
        paintTooltip(window);
        return 0;
    case WM_DESTROY:
        // Another tooltip may have taken its place, and its handle must stay.
        if (tooltipWindow == window)
            tooltipWindow = nullptr;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND showTooltipWindow(const char* text, POINT place) {
    hideTooltipWindow();
    // The size of 10 by 10 only serves until WM_CREATE fits the window to its text. When creation
    // fails, null is kept and returned.
    tooltipWindow = CreateWindowExA(0, kToolTipClass, text, WS_CHILD | WS_VISIBLE, place.x, place.y,
                                    10, 10, shell.frameWindow, nullptr, shell.instance, nullptr);
    return tooltipWindow;
}

// With no tooltip it returns early and leaves the status text alone; otherwise that text, which
// the tip may have replaced, is refreshed.
void hideTooltipWindow() {
    if (!tooltipWindow)
        return;
    DestroyWindow(tooltipWindow);
    tooltipWindow = nullptr;
    refreshStatusText();
}

HWND currentTooltipWindow() {
    return tooltipWindow;
}

// Reports the state last found by a poll or a click and does not ask the menus. A window without a
// record or an id without a button gives false.
bool barButtonGreyed(HWND bar, int commandId) {
    const ButtonBar* record = barOf(bar);
    if (!record)
        return false;
    for (const ButtonDef& button : record->buttons)
        if (button.commandId == commandId && button.isButton())
            return button.greyed;
    return false;
}
