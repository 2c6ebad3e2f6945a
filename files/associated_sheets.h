#pragma once
// The sheets that belong with a sheet: those it names as associated files,
// the ones they name in turn, and so on, for printing a sheet together with
// its companions.

#include <functional>
#include <string>

struct CharacterSheet;

// Opens each character sheet the first one reaches through associated files,
// nearest first, without a window, and hands it to the visitor; every file
// is visited once (names compared without case), the first sheet never
// again. Files of other kinds, and missing ones, are passed over quietly; a
// sheet that cannot be read after its message. The visitor returning false
// ends the walk.
void walkAssociatedSheets(const CharacterSheet& first,
                          const std::function<bool(CharacterSheet& sheet)>& visit);
