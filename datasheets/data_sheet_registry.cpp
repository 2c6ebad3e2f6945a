/*
 * Keeps each game system's list of loaded data sheets and takes out again what one of them
 * contributed. Items, options, strings and defines carry the serial of the read that made them,
 * and that serial is the link between a LoadedDataSheet record and its contents. Unloading finds
 * the record by name, removes the contents by serial and drops the record last. Loading reads one
 * file, then those it names, and then hands its defines on.
 */
#include "datasheets/data_sheet_registry.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "datasheets/used_data_sheets.h"
#include "expr/symbol_table.h"
#include "sheet/category_index.h"
#include "sheetformat/sheet_format.h"

#include <algorithm>
#include <new>

namespace {

// Visits the sublist itself and every record below it; a category without an index is accepted and
// nothing is done. It must run while the subtree is still alive, since the index is given the
// records themselves.
void removeSubtreeFromIndex(CategoryIndex* index, const ItemRecord& item) {
    if (!index)
        return;
    categoryIndexRemove(*index, item);
    for (const ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
        removeSubtreeFromIndex(index, *child);
}

// Walks the chain by the owning link, so that the head and a later record are unlinked alike.
// Unloading serial 7 keeps a plain sublist tagged 7 and removes only the items tagged 7 inside it;
// with kItem2AddWholeList the sublist goes with all its children, whatever their serials.
void removeItems(std::unique_ptr<ItemRecord>& chain, int32_t serial, CategoryIndex* index) {
    std::unique_ptr<ItemRecord>* link = &chain;
    while (*link) {
        ItemRecord& item = **link;
        const bool owned = item.dataSheetSerial == serial;
        const bool whole = item.isSublist() && item.hasFlag2(kItem2AddWholeList);
        if (owned && (!item.isSublist() || whole)) {
            // An index holds the children of sublists too: none may stay behind.
            removeSubtreeFromIndex(index, item);
            // The followers move back into the chain before dead is destroyed; otherwise freeing
            // the record would free the rest of the chain with it. The link then already holds the
            // next record, so it must not advance.
            std::unique_ptr<ItemRecord> dead = std::move(*link);
            *link = std::move(dead->next);
            continue;
        }
        if (item.isSublist())
            removeItems(item.firstChild, serial, index);
        link = &item.next;
    }
}

// Only options are compared with the serial. A folder is searched and then stepped over, even when
// nothing is left in it.
void removeOptions(std::unique_ptr<OptionTreeNode>& chain, int32_t serial) {
    std::unique_ptr<OptionTreeNode>* link = &chain;
    while (*link) {
        OptionTreeNode& node = **link;
        if (node.isFolder()) {
            removeOptions(node.firstChild, serial);
        } else if (node.option.dataSheetSerial == serial) {
            std::unique_ptr<OptionTreeNode> dead = std::move(*link);
            *link = std::move(dead->next);
            continue;
        }
        link = &node.next;
    }
}

void removeDefines(GameSystemRecord& gameSystem, int32_t serial) {
    auto& defines = gameSystem.defines;
    // Symbols go first, because their keys are made from the define names that the erase below
    // destroys.
    for (const DataSheetDefine& define : defines)
        if (define.dataSheetSerial == serial && gameSystem.symbolTable)
            if (ExprSymbol* symbol = findSymbol(*gameSystem.symbolTable, defineKey(define.name)))
                deleteSymbol(*gameSystem.symbolTable, symbol);
    std::erase_if(defines, [serial](const DataSheetDefine& define) {
        return define.dataSheetSerial == serial;
    });
}

} // namespace

void removeDataSheetFromGameSystem(GameSystemRecord* gameSystem, int32_t serial) {
    if (!gameSystem)
        return;
    for (DataSheetCategory& category : gameSystem->categories) {
        // The sorted form is dropped before any item is freed, and for each category, even one
        // that loses nothing.
        category.sorted.reset();
        removeItems(category.firstItem, serial, category.index.get());
    }
    removeOptions(gameSystem->optionDefinitions, serial);
    std::erase_if(gameSystem->stringDefinitions, [serial](const StringDefinition& string) {
        return string.dataSheetSerial == serial;
    });
    removeDefines(*gameSystem, serial);
}

void removeLoadedDataSheetBySerial(GameSystemRecord& gameSystem, int32_t serial) {
    gameSystem.loadedDataSheets.remove_if([serial](const LoadedDataSheet& loaded) {
        // The record holds the serial unsigned while the tags are signed, so both sides are
        // compared as unsigned: -1 matches 4294967295.
        return loaded.serial == static_cast<uint32_t>(serial);
    });
}

std::optional<std::string_view> getFileNamePart(std::string_view path) {
    if (path.empty())
        return std::nullopt;
    // For "C:\data\core.dat" the last separator is at 7 and the result is "core.dat". The result
    // is a view into the path and lives no longer than its characters.
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos || last == 0 ? path : path.substr(last + 1);
}

bool unloadDataSheet(std::string_view gameSystemName, std::string_view dataSheetName) {
    closeItemSelectionWindow();
    for (auto& gameSystem : gameSystemList) {
        if (!equalTextNoCase(gameSystem->name, gameSystemName))
            continue;
        auto& loaded = gameSystem->loadedDataSheets;
        const auto found =
            std::find_if(loaded.begin(), loaded.end(), [&](const LoadedDataSheet& l) {
                return equalTextNoCase(l.fileName, dataSheetName);
            });
        if (found == loaded.end())
            return false;
        // The serial is read from the record, so the contents must go before the record is erased.
        removeDataSheetFromGameSystem(gameSystem.get(), static_cast<int32_t>(found->serial));
        loaded.erase(found);
        return true;
    }
    return false;
}

LoadedDataSheet* findLoadedDataSheet(std::string_view name, GameSystemRecord** gameSystem) {
    const std::optional<std::string_view> fileName = getFileNamePart(name);
    if (!fileName) {
        showMessage("%s is a bad data sheet name", std::string(name).c_str());
        return nullptr;
    }
    for (auto& record : gameSystemList)
        for (LoadedDataSheet& loaded : record->loadedDataSheets)
            if (equalTextNoCase(loaded.fileName, *fileName)) {
                // Written only on a hit; after a null result the caller's pointer is as it was.
                if (gameSystem)
                    *gameSystem = record.get();
                return &loaded;
            }
    return nullptr;
}

bool addLoadedDataSheet(std::string_view gameSystemName, std::string_view path, int32_t serial,
                        std::string_view helpFile, int32_t level) {
    GameSystemRecord* gameSystem = findOrAddGameSystem(gameSystemName, gameSystemList);
    if (!gameSystem)
        return false;
    const std::optional<std::string_view> fileName = getFileNamePart(path);
    if (!fileName || fileName->empty()) {
        showMessage("'%s' is a bad data sheet name", std::string(path).c_str());
        return false;
    }
    // The record is filled locally and joins the list last, so a failed allocation leaves the list
    // as it was. The help file is cut to 259 characters.
    try {
        LoadedDataSheet record;
        record.serial = static_cast<uint32_t>(serial);
        record.helpFile = std::string(helpFile.substr(0, 259));
        record.level = level;
        record.fileName = std::string(*fileName);
        gameSystem->loadedDataSheets.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        showMessage("Can't allocate memory for open data sheet structure");
        return false;
    }
    return true;
}

// Without dependencies the defines stay in the record and nothing is handed on. Once the data
// sheet itself has been read the result is true, whatever comes of the data sheets it names.
bool readDataSheetAndDependencies(CharacterSheet& record, KeywordFileContext& file,
                                  GameSystemList& gameSystems, int32_t& serial, bool dependencies,
                                  bool registryLoad, int32_t& level) {
    if (!readDataSheet(record, file, gameSystems, serial, registryLoad, level))
        return false;
    if (!dependencies)
        return true;
    // A copy, so that the loop does not depend on the record's own list while the loads work with
    // the record.
    const std::vector<std::string> names = record.usedDataSheets;
    for (const std::string& name : names)
        loadDataSheetByName(&record, name, false);
    if (!record.defines.empty() && record.gameSystem) {
        // The open sheets are served first, because the move below empties the defines of the
        // record.
        copyDefinesToOpenSheets(record.gameSystemName, record.defines);
        auto& defines = record.gameSystem->defines;
        std::move(record.defines.begin(), record.defines.end(), std::back_inserter(defines));
        record.defines.clear();
    }
    return true;
}
