#pragma once
// The name shown for an item when aliases are used.

#include <string>

struct ItemRecord;

// Without an alias, the name. With one: when the item records a source name
// other than its name, the name with each whole word of the source name
// replaced by the alias (the plain name when none is found); otherwise the
// alias.
std::string getItemDisplayName(const ItemRecord& item);
