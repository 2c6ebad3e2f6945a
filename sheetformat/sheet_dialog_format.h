#pragma once
// The dialog sections of the character-sheet format.

#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

#include <cstdint>

// A dialog section after "dialog"; false after reporting the failure, with
// the record left empty.
bool readDialogSection(CharacterSheet& sheet, KeywordFileContext& context,
                       SheetDialogRecord& dialog, int32_t serial);
int writeDialogSection(KeywordFileContext& context, const SheetDialogRecord& dialog);
