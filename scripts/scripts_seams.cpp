/*
 * Gives lower libraries callbacks into script code, so that they can ask about printing inherited
 * options and run item scripts.
 */
#include "scripts/scripts_seams.h"

#include "items/auto_items.h"
#include "items/item_script_runner.h"
#include "scripts/config_param_builtins.h"
#include "scripts/game_system_params.h"
#include "scripts/item_script.h"
#include "scripts/script_run.h"
#include "valuation/option_lookup.h"

void installScriptsSeams() {
    installConfigParamBuiltins();
    setInheritedOptionsPrinting([](CharacterSheet* sheet) {
        const std::optional<std::string> print =
            sheet ? getGameSystemParam(*sheet, "PrintInheritedOptions") : std::nullopt;
        // A missing sheet or parameter means yes; only the exact text "0" turns printing off.
        return !print || *print != "0";
    });
    setItemScriptRunner(runItemScript);
    setAutoItemScriptRunner([](CharacterSheet& sheet, ItemRecord& item) {
        bool cancelled = false;
        // An automatic item added during a script run does not start a nested one.
        if (!isScriptRunning())
            runItemScript(sheet, item, cancelled);
    });
}
