#pragma once
// The list sections of the character-sheet format.

#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

#include <cstdint>

// A list section after "list": the name, attributes, items and "end". False
// after reporting the failure, with the record left empty.
bool readListSection(CharacterSheet& sheet, KeywordFileContext& context, SheetListRecord& list,
                     int32_t serial);
int writeListSection(KeywordFileContext& context, const SheetListRecord& list);
