/*
 * Runs an item's own script on its sheet, expanding the item's tokens first; a failed expansion
 * returns 0 before anything is run.
 */
#include "scripts/item_script.h"

#include "scripts/script_run.h"
#include "sheet/item_record.h"
#include "valuation/item_values.h"

#include <string>

int runItemScript(CharacterSheet& sheet, ItemRecord& item, bool& cancelled) {
    cancelled = false;
    if (!item.extras().script)
        return 1;
    // Expansion works on a copy, so the item's stored script keeps its tokens for the next run.
    std::string text = *item.extras().script;
    if (!expandItemFormula(item, text))
        return 0;
    int line = 0;
    return execScript(sheet, &item, textOrEmpty(item.name), text, &line, &cancelled) ? 1 : 0;
}
