#pragma once
// What a program that shows a sheet it has just read must tell the user.

#include "sheet/character_sheet.h"

// A sheet opens only with a dialog. True when it has one; otherwise shows the
// one message that says why not: its file ended before its dialogs, or it has
// none.
bool sheetCanOpen(const CharacterSheet& sheet);

// Once a sheet is open whose file ended before its closing "end": warns that
// it holds only what the file held.
void warnWhenSheetEndedEarly(const CharacterSheet& sheet);
