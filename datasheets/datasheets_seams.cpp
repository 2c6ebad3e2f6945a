/*
 * Connects lower layers to the data-sheet registry through hooks they offer. After
 * installDataSheetsSeams has run, automatic items and sheet copies load data sheets by name
 * through lambdas, and script statements go through one RegistryForScripts object. That object
 * first looks a name up among the loaded data sheets, because unloading and removing items need
 * the game system that holds it.
 */
#include "datasheets/datasheets_seams.h"

#include "datasheets/data_sheet_registry.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "datasheets/used_data_sheets.h"
#include "items/auto_items.h"
#include "scripts/script_data_sheets.h"
#include "scripts/sheet_copy.h"
#include "sheet/game_systems.h"

namespace {

// The registry as the scripts' data-sheet statements see it.
class RegistryForScripts : public ScriptDataSheets {
  public:
    bool loadForSheet(CharacterSheet& sheet, const std::string& name) override {
        return loadDataSheetByName(&sheet, name, true);
    }
    bool unload(const std::string& name) override {
        GameSystemRecord* gameSystem = nullptr;
        // The look-up also fills in the game system; unloadDataSheet asks for its name along with
        // the data sheet's.
        if (findLoadedDataSheet(name, &gameSystem) == nullptr || gameSystem == nullptr)
            return false;
        return unloadDataSheet(gameSystem->name, name);
    }
    bool removeItems(const std::string& name) override {
        GameSystemRecord* gameSystem = nullptr;
        const LoadedDataSheet* loaded = findLoadedDataSheet(name, &gameSystem);
        if (loaded == nullptr || gameSystem == nullptr)
            return false;
        // Items are removed by the loaded record's serial, not by name. The result is true once
        // the data sheet was found, whether or not it had items in the game system.
        removeDataSheetFromGameSystem(gameSystem, static_cast<int32_t>(loaded->serial));
        return true;
    }
    void closeSelectionWindow() override { closeItemSelectionWindow(); }
};

} // namespace

void installDataSheetsSeams() {
    setAutoItemDataSheetLoader([](CharacterSheet& sheet, const std::string& fileName) {
        return loadDataSheetByName(&sheet, fileName, true);
    });
    setSheetCopyDataSheetLoader([](CharacterSheet& sheet, const std::string& fileName) {
        return loadDataSheetByName(&sheet, fileName, true);
    });
    // Static, because the scripts are handed a pointer to it that must outlive this call.
    static RegistryForScripts registry;
    setScriptDataSheets(&registry);
}
