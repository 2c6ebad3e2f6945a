#pragma once
// The character-sheet file format (".chr" sheets and ".cst" templates): the
// readers of its sheet-level sections. Lists, dialogs and writing have
// headers of their own; reading a whole sheet (game system, data sheets,
// compiling, binding) is done by the sheet reader on top of these.
//
// Section readers return false on failure, after reporting at the place of
// failure. Section writers return the token layer's status, which the writer
// of the whole file reports.

#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kSheetHeader = "Character Sheet file v. 1";

// What readSheetKeyword made of the keyword just read.
enum class SheetKeywordRead {
    kRead,
    kFailed,          // reported
    kNotSheetKeyword, // nothing reported, nothing read
};

// Sheet-level keywords (everything but "end", "gamesystem" resolution and
// the loading of data sheets): reads the operand or section of the keyword
// just read. "datafile" is left to the caller (readDataFileSection). serial
// goes to every item and option.
SheetKeywordRead readSheetKeyword(CharacterSheet& sheet, KeywordFileContext& context, int keyword,
                                  int32_t serial);

// The sections; each is called after its head keyword was read.
bool readInfoSection(CharacterSheet& sheet, KeywordFileContext& context);
bool readDataFileSection(KeywordFileContext& context, std::vector<std::string>& names);
bool readAssocFilesSection(CharacterSheet& sheet, KeywordFileContext& context);
bool readDefineSection(CharacterSheet& sheet, KeywordFileContext& context, int32_t serial);
bool readMenuPosition(CharacterSheet& sheet, KeywordFileContext& context);
