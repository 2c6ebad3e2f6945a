#pragma once
// The registry of loaded data sheets: one record per data sheet loaded into
// a game system, and the removal of everything one data sheet contributed.

#include "sheet/game_systems.h"

#include <cstdint>
#include <optional>
#include <string_view>

struct CharacterSheet;
struct KeywordFileContext;

// Removes from the game system every item of its categories (an
// "addwholelist" sublist with its subtree), every option definition, string
// definition and define tagged with the serial; the defines lose their
// symbols. Categories, shared sublists and option groups stay. Nothing for
// no game system.
void removeDataSheetFromGameSystem(GameSystemRecord* gameSystem, int32_t serial);

// The name after the last backslash, slash or colon (the first character is
// not looked at), the whole path when there is none, empty when the path ends
// in one; nothing for an empty path.
std::optional<std::string_view> getFileNamePart(std::string_view path);

// Closes the item selection window, finds the game system and its loaded
// data sheet by name (without case), removes what it contributed and drops
// its record; false when not found.
bool unloadDataSheet(std::string_view gameSystemName, std::string_view dataSheetName);

// Drops the record of that serial, if any, without touching the contents.
void removeLoadedDataSheetBySerial(GameSystemRecord& gameSystem, int32_t serial);

// The loaded data sheet of that file name (the name part of a path) in any
// game system, without case, with its game system when asked; none when not
// loaded, after a message for an empty name.
LoadedDataSheet* findLoadedDataSheet(std::string_view name, GameSystemRecord** gameSystem);

// Appends a record to the game system of that name (found or created);
// false after a message.
bool addLoadedDataSheet(std::string_view gameSystemName, std::string_view path, int32_t serial,
                        std::string_view helpFile, int32_t level);

// Reads the data sheet of the open record into the list; with dependencies
// the data sheets it names are loaded after it, and its defines go to the
// open character sheets of its game system and join the game system's.
// False after a message.
bool readDataSheetAndDependencies(CharacterSheet& record, KeywordFileContext& file,
                                  GameSystemList& gameSystems, int32_t& serial, bool dependencies,
                                  bool registryLoad, int32_t& level);
