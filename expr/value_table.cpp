/*
 * Keeps the named key-value maps of a symbol table, which are made only when something is put into
 * them. Storing goes through valueTableOf, which creates the table's storage on first use;
 * reading, listing and clearing leave a missing table or map missing and treat it as empty.
 */
#include "expr/value_table.h"

#include <algorithm>
#include <vector>

namespace {

const ValueMap* findMap(const SymbolTable& table, const std::string& mapName) {
    if (!table.valueTables)
        return nullptr;
    auto found = table.valueTables->maps.find(mapName);
    return found == table.valueTables->maps.end() ? nullptr : &found->second;
}

} // namespace

ValueTable& valueTableOf(SymbolTable& table) {
    if (!table.valueTables)
        table.valueTables = std::make_unique<ValueTable>();
    return *table.valueTables;
}

void putMapValue(SymbolTable& table, const std::string& mapName, const std::string& key,
                 const ExprValue& value) {
    // The subscript makes the map when it is absent, even if the value turns out to be 0 and
    // nothing is stored.
    auto& entries = valueTableOf(table).maps[mapName].entries;
    auto found = entries.find(key);
    // Only the integer 0 removes the key; a real 0.0 or an empty string is stored like any other
    // value.
    if (value.isInteger() && value.integer() == 0) {
        if (found != entries.end())
            entries.erase(found);
        return;
    }
    if (found != entries.end())
        found->second = value;
    else
        entries.emplace(key, value);
}

bool getMapValue(const SymbolTable& table, const std::string& mapName, const std::string& key,
                 ExprValue& value) {
    // Reset before the look-up, so that both false returns leave the absent value rather than what
    // the caller passed in.
    value = ExprValue();
    const ValueMap* map = findMap(table, mapName);
    if (!map)
        return false;
    auto found = map->entries.find(key);
    if (found == map->entries.end())
        return false;
    value = found->second;
    return true;
}

void listMapKeys(const SymbolTable& table, const std::string& mapName, const std::string& separator,
                 ExprValue& value) {
    std::string text;
    if (const ValueMap* map = findMap(table, mapName)) {
        std::vector<const std::string*> keys;
        keys.reserve(map->entries.size());
        // Pointers are sorted instead of copies of the keys; they stay good because the map is not
        // changed before the text is built.
        for (const auto& entry : map->entries)
            keys.push_back(&entry.first);
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) {
            return compareTextNoCase(*a, *b) < 0;
        });
        // The separator goes before each key but the first: "b" and "A" with separator ";" give
        // "A;b".
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0)
                text += separator;
            text += *keys[i];
        }
    }
    value = ExprValue(std::move(text));
}

void clearMapValues(SymbolTable& table, const std::string& mapName) {
    if (!table.valueTables)
        return;
    auto found = table.valueTables->maps.find(mapName);
    if (found != table.valueTables->maps.end())
        found->second.entries.clear();
}
