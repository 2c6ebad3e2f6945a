#pragma once
// The character-sheet file format (".chr" sheets and ".cst" templates): the
// readers of its sheet-level sections. Lists, dialogs and writing have
// headers of their own; reading a whole sheet (game system, data sheets,
// compiling, binding) is done by the sheet reader on top of these.
//
// Section readers return 1 on success and 0 on failure, after reporting at
// the place of failure. Writers return 0 or the token layer's status.

#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kSheetHeader = "Character Sheet file v. 1";

// Sheet-level keywords (everything but "end", "gamesystem" resolution and
// the loading of data sheets): reads the operand or section of the keyword
// just read. "datafile" is left to the caller (readDataFileSection).
// 1 read, 0 failed (reported), -1 the keyword is no sheet-level keyword
// (nothing reported, nothing read). serial goes to every item and option.
int readSheetKeyword(CharacterSheet& sheet, KeywordFileContext& context, int keyword,
                     int32_t serial);

// The sections; each is called after its head keyword was read.
int readInfoSection(CharacterSheet& sheet, KeywordFileContext& context);
int readDataFileSection(KeywordFileContext& context, std::vector<std::string>& names);
int readAssocFilesSection(CharacterSheet& sheet, KeywordFileContext& context);
int readDefineSection(CharacterSheet& sheet, KeywordFileContext& context, int32_t serial);
int readMenuPosition(CharacterSheet& sheet, KeywordFileContext& context);
