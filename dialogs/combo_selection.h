#pragma once
// Storing a combo box's chosen entry in its variable, passed by the
// dialog's check.

#include <string>

struct CharacterSheet;
struct DialogItem;

// The entry of the control's line at position (its stored entry number)
// becomes the variable's formula and, when the dialog's check accepts it,
// the selected entry. 1 when stored; 0 when refused (the previous entry comes
// back) or failed.
int setComboValueFromSelection(CharacterSheet& sheet, DialogItem& item, int position);

// Selects the first entry whose label equals the text without regard to
// case: with a control as a user's choice, without one directly. 1 when an
// entry has that label, 0 when none has.
int selectComboEntryByLabel(CharacterSheet& sheet, DialogItem& item, const std::string& label);
