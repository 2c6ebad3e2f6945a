#pragma once
// A sheet dialog's contents in a window: one control per dialog item, with
// the dialog's fonts, skin and background, built when the window is created
// and released when it goes.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;
struct SheetDialogRecord;

// Fills the window with the dialog's controls and sizes it to the dialog's
// client size; gives the outer size. 1, or 0 at the first control that
// could not be made. Never marks the sheet modified.
int buildDialogWindow(HWND window, CharacterSheet& sheet, int dialogIndex, SIZE& outerSize);

// Gives the window the outer size whose client area is the dialog's client
// size, keeping its position.
void sizeDialogWindow(HWND window, const SheetDialogRecord& dialog, SIZE& outerSize, bool repaint);

// Makes the dialog's font anew from its description and rescales the dialog
// to it: the client size and every item follow the ratio of the new
// character cell to the old one, the window and the controls move with them
// and take their fonts again. 0 after "Can't create font for dialog.", with
// nothing changed.
int applyDialogFont(CharacterSheet& sheet, HWND window, SheetDialogRecord& dialog);

// Takes the dialog's skin and background colour anew ("Unable to load skin
// file" when the skin cannot be had) and redraws the window.
void applyDialogLook(CharacterSheet& sheet, HWND window, SheetDialogRecord& dialog);

// Unbinds the item from its control and lets go of what the control held;
// the control itself is left to the caller.
void releaseDlgItemControl(DialogItem& item);

// Unbinds the controls and frees the fonts, skin and brush the window held.
void releaseDialogWindowResources(SheetDialogRecord& dialog);
