/*
 * Holds one set of window callbacks, always replaced as a whole. Each call tests its pointer at
 * the moment of use, so an unset hook means no action or an empty vector.
 */
#include "datasheets/data_sheet_registry_hooks.h"

#include <utility>

namespace {

DataSheetRegistryHooks registryHooks;

} // namespace

DataSheetRegistryHooks setDataSheetRegistryHooks(const DataSheetRegistryHooks& hooks) {
    return std::exchange(registryHooks, hooks);
}

void closeItemSelectionWindow() {
    if (registryHooks.closeSelectionWindow)
        registryHooks.closeSelectionWindow();
}

std::vector<CharacterSheet*> openCharacterSheets() {
    return registryHooks.openCharacterSheets ? registryHooks.openCharacterSheets()
                                             : std::vector<CharacterSheet*>{};
}
