/*
 * Keeps one record per game system and matches the list with the names stored in the settings
 * under numbered keys. Names are cut before lookup and before storage, so an overlong name finds
 * the record it created. The list owns the records, and its name index only points to them.
 */
#include "sheet/game_systems.h"

#include "core/host.h"
#include "core/setting_names.h"
#include "core/settings_store.h"
#include "core/string_ids.h"
#include "core/text_compare.h"

#include <new>

GameSystemList gameSystemList;

namespace {

constexpr const char* kSection = "GameSystems";

std::string_view cutName(std::string_view name) {
    return name.substr(0, kMaxGameSystemName);
}

// The key of the first name the list has not read.
std::string settingsKey(const GameSystemList& list) {
    // With two keys read, the next is "system2".
    return "system" + std::to_string(list.settingsKeysRead);
}

} // namespace

void GameSystemList::clear() {
    // The index goes first because it points into the records.
    byName_.clear();
    records_.clear();
    settingsKeysRead = 0;
}

GameSystemRecord* GameSystemList::find(std::string_view name) const {
    const auto found = byName_.find(name);
    return found != byName_.end() ? found->second : nullptr;
}

GameSystemRecord& GameSystemList::addFirst(std::unique_ptr<GameSystemRecord> record) {
    GameSystemRecord& added = *record;
    records_.push_front(std::move(record));
    // The index is keyed by the record's name, so that must be set by now. If the name is already
    // indexed, the older record stays the one found.
    byName_.emplace(added.name, &added);
    return added;
}

GameSystemRecord& emptyGameSystem() {
    static GameSystemRecord empty;
    return empty;
}

SymbolTable* initGameSystemRecord(GameSystemRecord& record, std::string_view name) {
    record.symbolTable = createSymbolTable();
    // The name may be a view of record.name itself, so it is copied to a temporary string before
    // the assignment.
    if (record.symbolTable)
        record.name = std::string(cutName(name));
    return record.symbolTable.get();
}

GameSystemRecord* findOrAddGameSystem(std::string_view name, GameSystemList& list) {
    if (name.empty())
        return &emptyGameSystem();
    name = cutName(name);
    if (GameSystemRecord* found = list.find(name)) {
        // A record that still lacks a symbol table gets one here.
        if (!found->symbolTable && !initGameSystemRecord(*found, found->name))
            return nullptr;
        return found;
    }
    try {
        auto record = std::make_unique<GameSystemRecord>();
        if (!initGameSystemRecord(*record, name))
            return nullptr;
        return &list.addFirst(std::move(record));
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageOk | kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

void registerGameSystem(std::string_view name) {
    if (name.empty() || gameSystemList.find(cutName(name)))
        return;
    // The name becomes a setting value and later part of section names.
    if (!checkSettingName(name, kMaxGameSystemName))
        return;
    SettingsBatch settings;
    bool known = false;
    // Stops at the first empty value. With "system0" and "system1" stored and nothing read yet,
    // the count ends at 2; a new name is then written as "system2" and the count becomes 3.
    for (;; ++gameSystemList.settingsKeysRead) {
        std::string stored = readSetting(settings, kSection, settingsKey(gameSystemList), "",
                                         kMaxGameSystemName + 1);
        if (stored.empty())
            break;
        findOrAddGameSystem(stored, gameSystemList);
        // No early exit on a match, so the remaining stored names get their records too.
        known = known || equalTextNoCase(stored, name);
    }
    if (known)
        return;
    writeSetting(settings, kSection, settingsKey(gameSystemList), std::string(name).c_str());
    ++gameSystemList.settingsKeysRead;
    findOrAddGameSystem(name, gameSystemList);
}

DataSheetCategory* findGameSystemCategory(GameSystemRecord& record, std::string_view name,
                                          bool exact) {
    for (DataSheetCategory& category : record.categories)
        if (categoryNameMatches(category, name, exact))
            return &category;
    return nullptr;
}
