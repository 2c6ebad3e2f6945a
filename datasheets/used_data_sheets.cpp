/*
 * Ties a character sheet to the data sheets it names. Loading by name runs from cheap tests to the
 * costly one: the sheet's own file, the registry, and only then a search for the file and a read.
 * Definitions are copied in a separate step, where a define the sheet already has wins over one
 * from the game system.
 */
#include "datasheets/used_data_sheets.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_registry.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "expr/expr_errors.h"
#include "sheet/game_systems.h"
#include "sheet/loaded_data_sheet.h"
#include "sheetformat/sheet_format.h"

#include <algorithm>
#include <new>

namespace {

// A sheet with an empty path is known by its title instead.
std::string_view ownFileName(const CharacterSheet& sheet) {
    return getFileNamePart(sheet.path.empty() ? sheet.title : sheet.path).value_or("");
}

// Both names are reduced to their keys first, so two defines clash when the keys match, whatever
// else the names contain.
bool sheetHasDefine(const CharacterSheet& sheet, const std::string& key) {
    return std::any_of(sheet.defines.begin(), sheet.defines.end(), [&](const DataSheetDefine& own) {
        return equalTextNoCase(defineKey(own.name), key);
    });
}

} // namespace

bool addUsedDataSheet(CharacterSheet& sheet, std::string_view name) {
    for (const std::string& used : sheet.usedDataSheets)
        if (equalTextNoCase(used, name))
            return true;
    try {
        sheet.usedDataSheets.emplace_back(name);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return false;
    }
    return true;
}

bool copyDataSheetDefines(CharacterSheet& sheet,
                          const std::vector<DataSheetDefine>& gameSystemDefines) {
    try {
        for (const DataSheetDefine& define : gameSystemDefines) {
            // Defines added earlier in this loop count too, so of two game-system defines with the
            // same key only the first is copied.
            if (sheetHasDefine(sheet, defineKey(define.name)))
                continue;
            // An unknown kind ends the copy; the defines already added stay in the sheet.
            if (!isDefineKindKeyword(define.kind)) {
                showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Fileio", __LINE__);
                return false;
            }
            DataSheetDefine copy;
            copy.kind = define.kind;
            copy.dataSheetSerial = define.dataSheetSerial;
            copy.name = define.name;
            copy.text = define.text;
            // The copy is compiled against this sheet's own symbols; a sheet without a symbol
            // table stores it uncompiled.
            if (sheet.symbols && !compileDefine(*sheet.symbols, copy)) {
                const std::string error = exprErrorText();
                showMessage("Error defining data sheet value in character sheet: '%s': '%s': %s",
                            error.c_str(), copy.name.c_str(), copy.text.c_str());
            }
            sheet.defines.push_back(std::move(copy));
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return false;
    }
    return true;
}

void copyDefinesToOpenSheets(std::string_view gameSystemName,
                             const std::vector<DataSheetDefine>& defines) {
    for (CharacterSheet* sheet : openCharacterSheets())
        if (equalTextNoCase(sheet->gameSystemName, gameSystemName) &&
            !copyDataSheetDefines(*sheet, defines))
            return;
}

bool loadDataSheetByName(CharacterSheet* sheet, std::string_view name, bool recordAsUsed) {
    // A name with no file part is used whole.
    std::string_view fileName = getFileNamePart(name).value_or("");
    if (fileName.empty())
        fileName = name;
    // A data sheet that names itself is not loaded again.
    if (sheet && equalTextNoCase(fileName, ownFileName(*sheet)))
        return true;
    // Recorded before the load is tried, so the name stays in the used list even if the file is
    // then not found.
    if (recordAsUsed && sheet && !addUsedDataSheet(*sheet, fileName))
        return false;
    // The second test ends cycles: if A names B and B names A, the request for A returns true
    // while A is still being read.
    if (findLoadedDataSheet(fileName, nullptr) || isDataSheetBeingRead(fileName))
        return true;
    std::string path;
    const std::string file(fileName);
    if (!locateSourceFile(file, path, nullptr)) {
        showMessageCaption(nullptr, "Data Sheet Not Found", kMessageExclamation,
                           "The data sheet file %s cannot be found. It should be located in the "
                           "directory where the application was installed.",
                           file.c_str());
        return false;
    }
    return readDataSheetIntoRegistry(path, file);
}

LoadedDataSheet* findLoadedDataSheetBySerial(GameSystemRecord* gameSystem, int32_t serial) {
    if (!gameSystem)
        return nullptr;
    for (LoadedDataSheet& loaded : gameSystem->loadedDataSheets)
        if (loaded.serial == static_cast<uint32_t>(serial))
            return &loaded;
    return nullptr;
}
