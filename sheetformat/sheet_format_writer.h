#pragma once
// Writing a character sheet's sections.

#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

// Writes the header and every section up to and including the final "end"
// (not the binary magic, not the flush), in the order readers expect.
int writeSheetSections(CharacterSheet& sheet, KeywordFileContext& context);
