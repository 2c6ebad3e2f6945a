#pragma once
// Whether a print template may print a character sheet: the same game
// system, the template's sheet type when it names one, and, when the levels
// differ, the user's word.

#include "printing/print_template.h"
#include "sheet/character_sheet.h"

// 1 when the template may print the sheet; 0 after a message, or when the
// user declined to go on with different levels.
int checkTemplateForSheet(const CharacterSheet& sheet, const PrintTemplate& printTemplate);
