#pragma once
// The Convert Character Sheet dialog: which template the sheet moves to and
// which conversion script carries it there.

#include <windows.h>

struct CharacterSheet;
struct ConversionChoice;

// Shows the templates of every game system and the conversion scripts of
// the old sheet's, the remembered choice selected. OK writes the choice and
// gives IDOK; only a chosen template ends the dialog that way.
INT_PTR runTemplateChooser(HWND owner, const CharacterSheet& oldSheet, ConversionChoice& choice);
