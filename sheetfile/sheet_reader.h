#pragma once
// Reading whole character sheets and templates: the game system, the data
// sheets a sheet uses, its compiled definitions and bound items.
//
// The caller opens the file and points context.file at it (and closes it
// afterwards); sheet.title names the file in messages. The context is the
// reader's cursor: it is not part of the sheet.

#include "keywords/keyword_file.h"
#include "sheet/character_sheet.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// readCharacterSheet with data-sheet serial 0 and data-sheet loading on.
bool readCharacterSheetFile(CharacterSheet& sheet, KeywordFileContext& context);

// Reads the open file into the sheet; false after a message.
// The serial goes to every item and option read (0 for a sheet). After a
// failure the records read stay in the sheet, unbound from any symbol table.
bool readCharacterSheet(CharacterSheet& sheet, KeywordFileContext& context, int32_t dataSheetSerial,
                        bool loadDataSheets);

// Reads the open file into a new sheet record without windows, titled with
// the file-name part of path; null when the read fails (the reader has said
// why) or memory runs out ("Insufficient memory.").
std::unique_ptr<CharacterSheet> readSheetWithoutWindow(std::FILE* file, const std::string& path);

// Lets the data-sheet reader read character sheets as data sheets.
void installCharacterSheetReader();
