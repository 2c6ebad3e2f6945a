#pragma once
// The data sheets a character sheet uses: its list of their names, the
// definitions it takes from them, and loading one by name into the
// program-wide game-system list.

#include "sheet/data_sheet_define.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct CharacterSheet;
struct GameSystemRecord;
struct LoadedDataSheet;

// Appends the name to the sheet's used data sheets unless it is there
// (without regard to case); false after "Insufficient memory.".
bool addUsedDataSheet(CharacterSheet& sheet, std::string_view name);

// Copies into the sheet every definition of the game system whose key the
// sheet's own defines do not have, compiling each into the sheet's symbol
// table; one that fails to compile is reported and kept. False after a
// message.
bool copyDataSheetDefines(CharacterSheet& sheet,
                          const std::vector<DataSheetDefine>& gameSystemDefines);

// Copies the defines into every open character sheet of the game system (as
// copyDataSheetDefines); stops at the first sheet that fails.
void copyDefinesToOpenSheets(std::string_view gameSystemName,
                             const std::vector<DataSheetDefine>& defines);

// True when the data sheet is the sheet's own file, is loaded already (or
// being read), or loads now; with recordAsUsed the name is first recorded in
// the sheet's used list. A file missing from the source directory is
// reported; false after a message.
bool loadDataSheetByName(CharacterSheet* sheet, std::string_view name, bool recordAsUsed);

// The data sheet of the game system loaded under that serial, or none.
LoadedDataSheet* findLoadedDataSheetBySerial(GameSystemRecord* gameSystem, int32_t serial);
