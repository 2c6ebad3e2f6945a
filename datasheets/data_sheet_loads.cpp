/*
 * Loads, reloads and unloads the data sheets of the global game system list, and keeps the
 * start-up list in the settings. A load drops an earlier copy of the same file, reads it together
 * with its dependencies under a serial, and registers it; if that fails, everything carrying the
 * serial is removed again. File names are noted while their reads run, so other code can ask
 * whether a file is being read. Start-up and Reload All take bare names and look for them in the
 * source directory.
 */
#include "datasheets/data_sheet_loads.h"

#include "core/host.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_registry.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "keywords/keyword_file_target.h"
#include "sheet/game_systems.h"
#include "sheetformat/sheet_format.h"
#include "valuation/sheet_release.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

// The data sheets whose reads are under way, innermost last.
std::vector<std::string>& dataSheetsBeingRead() {
    static std::vector<std::string> names;
    return names;
}

// Keeps a file name listed for as long as its read runs. The destructor takes off the last name,
// whichever it is, so scopes must end in reverse order of their start; it also runs when a read
// ends by an exception.
class DataSheetReadScope {
  public:
    explicit DataSheetReadScope(const std::string& fileName) {
        dataSheetsBeingRead().push_back(fileName);
    }
    ~DataSheetReadScope() { dataSheetsBeingRead().pop_back(); }
    DataSheetReadScope(const DataSheetReadScope&) = delete;
    DataSheetReadScope& operator=(const DataSheetReadScope&) = delete;
};

constexpr const char* kStartupSection = "Data Sheets";

std::string startupKey(std::size_t index) {
    return "datasheet" + std::to_string(index);
}

struct DataSheetFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A name of the start-up list or of Reload All, from the source directory.
void loadFromSourceDirectory(const std::string& name) {
    // Caught for each name, so that running out of memory on one data sheet does not stop the
    // names after it from being tried.
    try {
        loadDataSheetFile(joinPath(shellDirectories().source, name), name);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    }
}

void unloadEveryDataSheet() {
    closeItemSelectionWindow();
    for (auto& gameSystem : gameSystemList) {
        // The loop walks the list while the data goes, so a removal must not change the list
        // itself; it is emptied afterwards.
        for (const LoadedDataSheet& loaded : gameSystem->loadedDataSheets)
            removeDataSheetFromGameSystem(gameSystem.get(), static_cast<int32_t>(loaded.serial));
        gameSystem->loadedDataSheets.clear();
        // Strings and other symbols that no serial covers go too.
        if (gameSystem->symbolTable)
            destroySymbolTable(std::move(gameSystem->symbolTable));
    }
}

} // namespace

// Expects a file name without its directory, since that is what readDataSheetIntoRegistry puts on
// the list.
bool isDataSheetBeingRead(std::string_view fileName) {
    const auto& names = dataSheetsBeingRead();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return equalTextNoCase(name, fileName); });
}

bool readDataSheetIntoRegistry(const std::string& path, const std::string& fileName) {
    std::unique_ptr<std::FILE, DataSheetFileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        showMessageId(kMessageExclamation, IDS_CANNOT_OPEN_DATA_SHEET, path.c_str());
        return false;
    }
    DataSheetReadScope reading(std::string(getFileNamePart(path).value_or(fileName)));
    StdioFileTarget target(file.get());
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = fileName;
    record.path = path;
    KeywordFileContext context;
    context.file = &target;
    context.fileName = path;
    int32_t serial = 0;
    int32_t level = 0;
    bool registered = false;
    showHourglass(true);
    try {
        // Registration is tried only after a complete read. The serial comes back through the
        // reference and is what the removal below goes by, so it matters after a failure too.
        if (readDataSheetAndDependencies(record, context, gameSystemList, serial, true, true,
                                         level))
            registered =
                addLoadedDataSheet(record.gameSystemName, path, serial, record.helpFile, level);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    }
    // Nothing may stay behind that no record can unload.
    if (!registered && serial != 0)
        removeDataSheetFromGameSystem(record.gameSystem, serial);
    showHourglass(false);
    freeCharacterSheetData(record);
    return registered;
}

bool loadDataSheetFile(const std::string& path, const std::string& fileName) {
    closeItemSelectionWindow();
    GameSystemRecord* gameSystem = nullptr;
    if (const LoadedDataSheet* loaded = findLoadedDataSheet(path, &gameSystem)) {
        // Copied, because the entry that loaded points to may be gone before unloadDataSheet is
        // done with the name.
        const std::string loadedName = loaded->fileName;
        unloadDataSheet(gameSystem->name, loadedName);
    }
    return readDataSheetIntoRegistry(path, fileName);
}

std::vector<std::string> loadedDataSheetNames() {
    std::vector<std::string> names;
    for (const auto& gameSystem : gameSystemList)
        for (const LoadedDataSheet& loaded : gameSystem->loadedDataSheets)
            names.push_back(loaded.fileName);
    return names;
}

std::vector<std::string> readStartupDataSheetList() {
    std::vector<std::string> names;
    SettingsBatch settings;
    // The keys are datasheet0, datasheet1 and so on. The first one without a name ends the list,
    // so names after a gap are not seen.
    for (int i = 0;; ++i) {
        std::string name = readSetting(settings, kStartupSection, startupKey(i), "", kPathSetting);
        if (name.empty())
            return names;
        names.push_back(std::move(name));
    }
}

void writeStartupDataSheetList(const std::vector<std::string>& names) {
    SettingsBatch settings;
    // Runs once more than there are names: with two names it writes datasheet0 to datasheet2, the
    // last one being the end mark that readStartupDataSheetList stops at. Older entries beyond it
    // may stay.
    for (std::size_t i = 0; i <= names.size(); ++i)
        writeSetting(settings, kStartupSection, startupKey(i),
                     i < names.size() ? names[i].c_str() : "");
}

void preloadDataSheets() {
    for (const std::string& name : readStartupDataSheetList())
        loadFromSourceDirectory(name);
}

void reloadAllDataSheets() {
    // Every name is taken before anything is unloaded: a name that could not
    // be kept must not leave its data sheet unloaded.
    std::vector<std::string> names;
    try {
        names = loadedDataSheetNames();
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return;
    }
    unloadEveryDataSheet();
    for (const std::string& name : names)
        loadFromSourceDirectory(name);
}

void unloadAllDataSheets() {
    closeItemSelectionWindow();
    for (auto& gameSystem : gameSystemList) {
        freeGameSystemContents(*gameSystem);
        gameSystem->level = -1;
        gameSystem->copyrightDelayShown = false;
    }
}
