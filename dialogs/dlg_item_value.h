#pragma once
// Giving a dialog item a value from text: the one way typed values, scripts,
// undo and the Reset Field commands reach the sheet. An edit variable's value
// is read, range-checked, made its variable's formula and passed by the
// dialog's check; a refused value leaves the control showing what is stored.

#include <string>

struct CharacterSheet;
struct DialogItem;

// 1 when the value is accepted or unchanged; 0 when it is refused or cannot
// be set. refused (may be null) is set when a failed check refused the value
// (Cancel, "DisallowIfNotSatisfied", or the dialog's check), else cleared.
int setDlgItemValue(CharacterSheet& sheet, DialogItem& item, const std::string& text, bool check,
                    bool interpret, bool* refused);

// setDlgItemValue with the default text, checked, not interpreted; 1 when
// the item has no default.
int applyDlgItemDefault(CharacterSheet& sheet, DialogItem& item, bool* refused);

// The control's text was edited since the last commit.
void markDlgItemChanged(DialogItem& item);
