#include "sheet/game_systems.h"

#include "core/messages.h"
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

GameSystemRecord* findGameSystem(std::string_view name, GameSystemList& list) {
    for (auto& record : list)
        if (equalTextNoCase(record->name, name))
            return record.get();
    return nullptr;
}

} // namespace

GameSystemRecord& emptyGameSystem() {
    static GameSystemRecord empty;
    return empty;
}

SymbolTable* initGameSystemRecord(GameSystemRecord& record, std::string_view name) {
    record.symbolTable = createSymbolTable();
    if (record.symbolTable)
        record.name = std::string(cutName(name));
    return record.symbolTable.get();
}

GameSystemRecord* findOrAddGameSystem(std::string_view name, GameSystemList& list) {
    if (name.empty())
        return &emptyGameSystem();
    name = cutName(name);
    if (GameSystemRecord* found = findGameSystem(name, list)) {
        if (!found->symbolTable && !initGameSystemRecord(*found, found->name))
            return nullptr;
        return found;
    }
    try {
        auto record = std::make_unique<GameSystemRecord>();
        if (!initGameSystemRecord(*record, name))
            return nullptr;
        list.insert(list.begin(), std::move(record));
        return list.front().get();
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageOk | kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

void registerGameSystem(std::string_view name) {
    if (name.empty() || findGameSystem(cutName(name), gameSystemList))
        return;
    // The name becomes a setting value and later part of section names.
    if (!checkSettingName(name, kMaxGameSystemName))
        return;
    SettingsBatch settings;
    bool known = false;
    int count = 0;
    for (;; ++count) {
        std::string key = "system" + std::to_string(count);
        std::string stored = readSetting(settings, kSection, key, "", kMaxGameSystemName + 1);
        if (stored.empty())
            break;
        findOrAddGameSystem(stored, gameSystemList);
        known = known || equalTextNoCase(stored, name);
    }
    if (known)
        return;
    std::string key = "system" + std::to_string(count);
    writeSetting(settings, kSection, key, std::string(name).c_str());
    findOrAddGameSystem(name, gameSystemList);
}

DataSheetCategory* findGameSystemCategory(GameSystemRecord& record, std::string_view name,
                                          bool exact) {
    for (DataSheetCategory& category : record.categories)
        if (categoryNameMatches(category, name, exact))
            return &category;
    return nullptr;
}
