#pragma once
// Design mode of a sheet dialog window: the controls stop taking input and
// become objects the mouse and keyboard select, move, size, align, reorder,
// delete and add. The dialog window hands its messages here first while the
// dialog is in design mode.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;
struct SheetDialogRecord;

// Switches design mode on or off. With updateMenus the window's menus are
// set as for an activation; with focus the first input control takes the
// focus when design mode ends.
void setDialogDesignMode(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, bool on,
                         bool updateMenus, bool focus);

// The dialog window's behaviour in design mode: true when the message was
// handled, with its result.
bool dlgDesignProc(CharacterSheet& sheet, SheetDialogRecord& dialog, HWND window, UINT message,
                   WPARAM wParam, LPARAM lParam, LRESULT& result);

// Placing mode: the next click puts down an item of the kind.
void startPlacingDlgItem(SheetDialogRecord& dialog, int kind);
// Tab-order mode: clicking the items numbers them in chain order.
void startTabOrderMode(HWND window, SheetDialogRecord& dialog);

// The window procedure of an item control in design mode.
LRESULT CALLBACK dlgSubclass(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the item's control as the last of the chain, subclassed for
// design mode. 1, or 0 after "Can't create window for dialog item".
int addDlgItemControl(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                      DialogItem& item);

// Replaces the item's control by a new one at the same place in the
// stacking order; the old one stays after a failure.
void recreateDlgItemControl(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                            DialogItem& item, int index);

// Installs the design view that moves controls when their records change.
void installDialogDesignView();
