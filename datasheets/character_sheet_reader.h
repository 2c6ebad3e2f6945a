#pragma once
// A data sheet may be a character sheet whose lists become categories. Whole
// sheets are read above the data sheets (reading one loads the data sheets it
// uses), so the sheet reader installs itself here at start-up; until it has,
// such a file fails to read with an internal-error message.

#include <cstdint>

struct CharacterSheet;
struct KeywordFileContext;

// Reads the context's open file into the sheet without loading the data sheets it names; the
// serial goes to every item and option read. False after a message.
using CharacterSheetReader = bool (*)(CharacterSheet& sheet, KeywordFileContext& context,
                                      int32_t dataSheetSerial);

void setCharacterSheetReader(CharacterSheetReader reader);
CharacterSheetReader characterSheetReader();
