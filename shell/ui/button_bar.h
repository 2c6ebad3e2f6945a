#pragma once
// Button bars: 30-pixel strips of flat buttons that send menu commands to
// their owner, with tooltips and the command's help line in the status bar.
// A button is drawn greyed, and does not press, while the owner's menu has
// its command greyed.

#include "shell/button_bars.h"

#include <windows.h>

#include <vector>

inline constexpr const char* kButtonBarClass = "ZentorButtonBar";
inline constexpr const char* kToolTipClass = "ZentorToolTip";

// Set button state: wParam the command id, the low word of lParam non-zero
// for pressed (or on). A radio button first releases its group.
constexpr UINT kBarSetButtonState = WM_USER + 1;
// Get combo: wParam the command id; answers the combo box's window.
constexpr UINT kBarGetCombo = WM_USER + 2;
// A bar's combo box committed its value: wParam the command id; forwarded
// to the owner.
constexpr UINT kBarComboCommitted = 21518;

// The bar window, or null after one message saying why.
HWND createButtonBar(HWND owner, const char* bitmapName, std::vector<ButtonDef> buttons);

LRESULT CALLBACK buttonBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK toolTipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the text in the program's tooltip window, in place of any shown, at
// the place in the frame's client area; the window.
HWND showTooltipWindow(const char* text, POINT place);

// Destroys the program's tooltip window when one is shown and puts the
// current status text back.
void hideTooltipWindow();

// The tooltip window shown now, or null (for tests).
HWND currentTooltipWindow();

// Whether the bar draws the button of the command greyed (for tests).
bool barButtonGreyed(HWND bar, int commandId);
