#pragma once
// The program-wide register of the sheets read so far, by load serial:
// formulas and data sheets refer to a loaded sheet by its serial.

#include <cstdint>

struct CharacterSheet;

void registerLoadedSheet(CharacterSheet& sheet);
// The sheet registered under the load serial, or none.
CharacterSheet* findLoadedSheet(int32_t serial);
void unregisterLoadedSheet(CharacterSheet& sheet);
