#include "scripts/scripts_seams.h"

#include "items/auto_items.h"
#include "items/item_script_runner.h"
#include "scripts/config_param_builtins.h"
#include "scripts/item_script.h"
#include "scripts/script_run.h"

void installScriptsSeams() {
    installConfigParamBuiltins();
    setItemScriptRunner(runItemScript);
    setAutoItemScriptRunner([](CharacterSheet& sheet, ItemRecord& item) {
        bool cancelled = false;
        if (!isScriptRunning())
            runItemScript(sheet, item, cancelled);
    });
}
