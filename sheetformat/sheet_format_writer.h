#pragma once
// Writing a character sheet's sections.

#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

class TokenWriter;

// Writes the header and every section up to and including the final "end"
// (not the binary magic, not the flush), in the order readers expect.
int writeSheetSections(CharacterSheet& sheet, KeywordFileContext& context);

// One entry of a define section, as readDefineSection reads it back; data
// sheets write theirs the same way.
void writeDefineLine(TokenWriter& out, const DataSheetDefine& define);
