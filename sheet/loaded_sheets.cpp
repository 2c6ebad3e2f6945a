/*
 * Maps load serials to sheets through plain pointers it does not own, so a sheet has to be
 * unregistered before it is destroyed.
 */
#include "sheet/loaded_sheets.h"

#include "sheet/character_sheet.h"

#include <unordered_map>

namespace {

std::unordered_map<int32_t, CharacterSheet*>& loadedSheets() {
    static std::unordered_map<int32_t, CharacterSheet*> sheets(10);
    return sheets;
}

} // namespace

void registerLoadedSheet(CharacterSheet& sheet) {
    loadedSheets()[sheet.loadSerial] = &sheet;
}

CharacterSheet* findLoadedSheet(int32_t serial) {
    const auto found = loadedSheets().find(serial);
    return found == loadedSheets().end() ? nullptr : found->second;
}

void unregisterLoadedSheet(CharacterSheet& sheet) {
    const auto found = loadedSheets().find(sheet.loadSerial);
    // Registering a second sheet under the same serial replaces the first, whose removal must not
    // drop the newer entry.
    if (found != loadedSheets().end() && found->second == &sheet)
        loadedSheets().erase(found);
}
