#pragma once
// One alternate line format of a list or an item: name, format and a third
// text. Lists and items own an array of them, empty when none was read.

#include "sheet/item_text.h"

#include <vector>

struct AltFormatEntry {
    ItemText name;
    ItemText format;
    ItemText third;

    bool operator==(const AltFormatEntry&) const = default;
};

using AltFormatList = std::vector<AltFormatEntry>;
