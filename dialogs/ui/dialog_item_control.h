#pragma once
// One control per dialog item: its class and styles by kind, its font, and
// its binding to the sheet variable it shows.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;
struct SheetDialogRecord;

// Control ids are this plus the item's place in the dialog's chain.
constexpr int kFirstDlgItemControlId = 10000;

// The window class of picture items.
constexpr const char* kPictureControlClass = "VornPicture";

// Creates and binds the item's control in the dialog window. 1, or 0 after
// "Error creating dialog control" (or a malformed combo definition).
int createDlgItemControl(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                         int dialogIndex, DialogItem& item, int itemIndex);

// Numbers the controls by their place in the chain and stacks them in it.
void renumberDlgItemControls(SheetDialogRecord& dialog);

// Adds every entry's label and selects the item's entry; 0 on a malformed
// definition.
int fillComboBox(DialogItem& item);
// The list position of the item's selected entry, or -1.
int findComboPosition(DialogItem& item);

// Lets go of the pictures the item's control acquired.
void releaseDlgItemPictures(DialogItem& item);
