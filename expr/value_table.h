#pragma once
// What formulas and scripts keep per symbol table beyond its symbols: the
// named key-value maps of the map built-ins, any number of maps, each from a
// key to a value, and the count of the elements its arrays were given.
// Map names and keys compare without regard to case in the user's locale; a
// key keeps the spelling it was first stored with.

#include "core/text_compare.h"
#include "expr/symbol_table.h"

#include <cstddef>
#include <string>
#include <unordered_map>

struct ValueMap {
    std::unordered_map<std::string, ExprValue, TextNoCaseHash, TextNoCaseEqual> entries;
};

struct ValueTable {
    std::unordered_map<std::string, ValueMap, TextNoCaseHash, TextNoCaseEqual> maps;
    // So that a file that defines or grows many arrays is refused long
    // before memory runs out (arrays_functions.h).
    std::size_t arrayElements = 0;
};

// The table's, made when it has none. Throws bad_alloc.
ValueTable& valueTableOf(SymbolTable& table);

// Stores a copy of the value under the key, creating the table and the map
// when absent. The integer 0 is the absent value: storing it removes the key.
void putMapValue(SymbolTable& table, const std::string& mapName, const std::string& key,
                 const ExprValue& value);

// Whether the key is present; the value receives a copy of what is stored
// under it, or the integer 0.
bool getMapValue(const SymbolTable& table, const std::string& mapName, const std::string& key,
                 ExprValue& value);

// Every key of the map, sorted without regard to case, with the separator
// between two keys; the empty string for a missing or empty map.
void listMapKeys(const SymbolTable& table, const std::string& mapName, const std::string& separator,
                 ExprValue& value);

// Empties the map; the map itself stays. Nothing when it is absent.
void clearMapValues(SymbolTable& table, const std::string& mapName);
