#pragma once
// The entries of an item's lookup: the labels its level is chosen by and the
// values they stand for. The lookup text names an array variable (label,
// value, label, value ...) or is '$' followed by an inline list of entries,
// each a label, ';', a value expression and ';'.

#include "expr/expr_value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ExprSymbol;
struct ItemRecord;

struct LookupEntry {
    std::string label;
    std::string levelText; // what the level field takes when the entry is chosen
    ExprValue value;
};

struct LookupEntries {
    std::vector<LookupEntry> entries;
    ExprSymbol* array = nullptr; // the array the lookup text names; null inline
    int selected = -1;           // the first entry whose value is the item's value
};

// One entry of an inline lookup list as written: the label before its ';'
// and the value expression after it, up to the next ';' or the end.
struct InlineLookupPair {
    std::string_view label;
    std::string_view value;
    bool separated = true; // false: the list ended inside the label
};

// The entries of an inline list (the lookup text after its '$'), in order;
// judging them is left to the caller.
std::vector<InlineLookupPair> splitInlineLookup(std::string_view entries);

// Reads the item's lookup in its sheet's table. 1, or 0 when the lookup is
// missing or malformed (said in a message when report is set).
int readLookupEntries(ItemRecord& item, LookupEntries& result, bool report);

// The label of the item's current value; none when nothing matches, the item
// has no sheet table, or the lookup is malformed (silently).
std::optional<std::string> lookupLabelForItemValue(ItemRecord& item);
