#pragma once
// File | Convert: the sheet becomes a new untitled sheet built from another
// template; the old sheet stays as it was.

#include <windows.h>

struct CharacterSheet;
struct ConversionChoice;

// Without a choice the user picks the template and script (the remembered
// choice is offered). The new sheet, open in its window and modified, or
// null when nothing was converted (cancelled or failed, after a message;
// the game-system mismatch without a script leaves the template's sheet
// open and gives it).
CharacterSheet* convertCharsheet(CharacterSheet& oldSheet, const ConversionChoice* given);

// A new sheet from the sheet's generation template, filled by its
// generation script from the sheet; nothing is left open when it fails.
void generateCharacter(CharacterSheet& sheet);

// Answers the sheet commands that build new sheets from old ones (Convert,
// Generate Character); false for other ids.
bool sheetConversionCommand(HWND window, CharacterSheet& sheet, int id);
