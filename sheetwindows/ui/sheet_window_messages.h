#pragma once
// What sheet windows and dialog windows answer alike: colours, background,
// owner drawing, activation, focus, the scripts of dialog items and the
// notifications of their controls.

#include <windows.h>

// The handler both window procedures pass their messages to.
LRESULT handleSheetWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The default processing of a sheet or dialog window: the dialog manager's,
// except for what an MDI child must see.
LRESULT defaultSheetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the dialog window's caption: the sheet's title (cut to 127
// characters), ": " and the dialog's name.
void setDialogWindowCaption(HWND window, const struct CharacterSheet& sheet,
                            const struct SheetDialogRecord& dialog);
