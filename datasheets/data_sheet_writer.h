#pragma once
// Writing a whole data sheet.

#include "datasheets/data_sheet_format.h"
#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

// The data sheet held by a data-sheet record: categories is the first of a
// chain of sublists, one per category (name, sort mode; children = items);
// the options are the game system's. Writes to the context's open file;
// false after reporting the failure with the record's path.
bool writeDataSheet(CharacterSheet& record, KeywordFileContext& context,
                    const DataSheetPageFormat& pageFormat, const ItemRecord* categories,
                    const GameSystemRecord& gameSystem);
