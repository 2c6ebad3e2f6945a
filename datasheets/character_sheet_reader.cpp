/*
 * Holds one reader pointer for the program, null until set; the last one set replaces it.
 */
#include "datasheets/character_sheet_reader.h"

namespace {

CharacterSheetReader installedReader = nullptr;

} // namespace

void setCharacterSheetReader(CharacterSheetReader reader) {
    installedReader = reader;
}

CharacterSheetReader characterSheetReader() {
    return installedReader;
}
