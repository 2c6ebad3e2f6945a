#pragma once
// Reading a data sheet into a game system: its categories and items, option,
// string and variable definitions, each tagged with the read's serial so that
// the data sheet can later be unloaded alone.

#include "sheet/game_systems.h"

#include <cstdint>

struct CharacterSheet;
struct DataSheetPageFormat;
struct KeywordFileContext;

// The context is a data-sheet record (kind kSheetDataSheet); file is the
// token stream, open on the data sheet's file; its title names the data sheet in messages, its path
// the file. The serial taken and the data sheet's level come back through the out-parameters. With
// registryLoad every item goes into its category's index and duplicates are dropped when the
// categories are sorted. With a page format the file's "pageinfo" goes there. False after a
// message, with nothing of the read left in the game system.
bool readDataSheet(CharacterSheet& context, KeywordFileContext& file, GameSystemList& gameSystems,
                   int32_t& serial, bool registryLoad, int32_t& level,
                   DataSheetPageFormat* pageFormat = nullptr);

// Frees everything a game system holds from its data sheets and its symbol
// table; the record itself stays.
void freeGameSystemContents(GameSystemRecord& gameSystem);
// Frees every game system of the program-wide list and empties it (exit).
void freeAllGameSystems();
