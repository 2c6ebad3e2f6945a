#pragma once
// The text a bound item's control shows, and putting it back into an edit
// control so that what is shown is what is stored.

#include <string>

struct CharacterSheet;
struct DialogItem;

// The variable's value as text. An edit variable with a display format shows
// the format's value with every whole-word "x" replaced by that text: a string
// unchanged, anything else formatted; the plain text when it fails.
std::string getDlgItemDisplayText(CharacterSheet& sheet, DialogItem& item);

// Puts the stored text back into the control and clears the edited flag.
void refreshEditControlText(CharacterSheet& sheet, DialogItem& item);

// As refreshEditControlText, with all of the text selected: what a refused
// value leaves.
void restoreEditControlText(CharacterSheet& sheet, DialogItem& item);
