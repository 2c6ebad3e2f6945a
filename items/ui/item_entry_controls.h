#pragma once
// What the item entry dialogs share: the level field's
// keyboard stepping, the arrow stepping of a field, the option part that
// folds away, the lookup combo box and help.

#include "core/ui/dialog_controls.h"
#include "resources/resource.h"
#include "valuation/lookup_entries.h"

#include <windows.h>

#include <string>

class DialogLayout;
struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// The option list tells the dialog of a step with this message.
constexpr UINT kEntryOptionStepMessage = WM_USER + 1;

// The layout of the dialogs with an option part: the name widens, the option
// list grows and its buttons keep to its right.
extern const unsigned kOptionPartLayout[];

// Ctrl+Up and Ctrl+Down in the field send the up and down arrow commands to
// the dialog (levelEditSubclassProc).
void subclassLevelEdit(HWND field);

// The dialog's sizes with the option part shown and folded away.
struct OptionPartSize {
    int width = 0;
    int fullHeight = 0;
    int foldedHeight = 0;
};

// Shows the option part (expanded) or folds it away below button 112; only
// the expanded dialog may be resized. With measure the dialog's present size
// is the full size and the folded height is worked out.
void showItemOptionControls(HWND dialog, bool expanded, bool measure, OptionPartSize& size,
                            DialogLayout& layout);

// The field's value stepped up (IDC_ENTRY_UP) or down by 1, by 5 with Shift, to
// the next value the item accepts, written back selected. False after
// "Illegal value: %s".
bool stepEntryField(HWND dialog, int field, int command, CharacterSheet& sheet, ItemRecord& item);

// Fills the combo box with the lookup's labels and selects the item's value.
// False after a message about the lookup.
bool fillLookupCombo(HWND combo, ItemRecord& item, LookupEntries& lookup);
// Selects the entry of the item's current value (none when none has it).
void selectLookupComboEntry(HWND combo, ItemRecord& item);

// Help key (98) opens the help context; the Help button (99) opens the game
// system's help at the list when the sheet names a help file.
void showEntryHelp(int command, const CharacterSheet& sheet, const SheetListRecord* list,
                   DWORD context);

void showNumber(HWND dialog, int id, double number);
void selectFieldText(HWND dialog, int id);

// "Exclude": the item leaves or rejoins its list's totals.
void takeExcludeBox(HWND dialog, ItemRecord& item);

// The option list's step message, the drawing of the arrow buttons and the
// size messages, which the layout
// (once there is one) answers; the rest goes on to the dialog procedure.
void routeSharedEntryMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                             ItemRecord& item, DialogLayout* layout);

bool isOptionPartCommand(int id);

// Makes the dialog's list box the option list of the item (the editing
// context of the options names the item, its sheet and the dialog) and
// shows the item's options.
void attachEntryOptionList(HWND dialog, ItemRecord& item);
// Hands the dialog's option commands (201-207, 211, the step 209 with its
// amount) to the option list; command 0 shows the item's options anew. An
// option change marks the entry as modified.
void optionPartCommand(HWND dialog, ItemRecord& item, int command, int parameter);
