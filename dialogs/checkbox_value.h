#pragma once
// The state of a check box: set from a text, or committed from a click.

#include <string>

struct CharacterSheet;
struct DialogItem;

// Reads the text as an integer (blanks, sign, digits; any non-zero is 1) and
// gives it to the variable, the item and the control. No check; always 1.
int setCheckboxValue(CharacterSheet& sheet, DialogItem& item, const std::string& text);

// A click that changed the box: kept when the dialog's check accepts it (the
// sheet is marked modified), else the variable and the box get the old state
// back. 1 when the state stands, 0 when it was refused.
int commitCheckbox(CharacterSheet& sheet, DialogItem& item, int newState);
