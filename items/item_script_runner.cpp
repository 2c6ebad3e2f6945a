/*
 * Holds the one installed runner and passes item scripts on to it; installing another replaces it.
 */
#include "items/item_script_runner.h"

namespace {

ItemScriptRunner installedRunner = nullptr;

} // namespace

void setItemScriptRunner(ItemScriptRunner runner) {
    installedRunner = runner;
}

int runListItemScript(CharacterSheet& sheet, ItemRecord& item, bool& cancelled) {
    // Cleared first, so it is defined even without a runner.
    cancelled = false;
    return installedRunner ? installedRunner(sheet, item, cancelled) : 1;
}
