#pragma once
// The fields of an item record that few items set, in one block the record
// makes on first write: most items of a large sheet set none of them and
// carry a single pointer instead.

#include "sheet/alt_format.h"
#include "sheet/item_text.h"
#include "sheet/option_record.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct ItemExtras {
    // Blocks come from a pool of their own, as records do.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    int16_t dialogWidth = 0; // "size"; 0 = template size
    int16_t dialogHeight = 0;
    int32_t autoId = 0;
    int32_t autoParent = 0;
    // The automatic id of the item a "defbaseable" default was taken from;
    // 0 for none. Kept for the run only.
    int32_t basedOnId = 0;
    // What the item's options make of its cost, and a sublist's sum of its
    // children.
    double multiplier = 1.0;
    double additions = 0.0;
    double auxiliaryCost = 0.0;
    double childrenTotal = 0.0;
    ItemText sourceName;     // "original"
    ItemText sourceCategory; // "origcat"
    ItemText className;      // "class"
    ItemText lookupArray;
    ItemText script;
    ItemText format;
    ItemText shortFormat; // "sformat"
    ItemText checkExp;
    ItemText checkMsg;
    ItemText defaultText;        // "default"
    ItemText defaultCostFormula; // "defFormula"
    ItemText totalCostFormula;
    ItemText adjustments; // "adj"
    ItemText autoItems;
    ItemText alias;
    std::unique_ptr<OptionRecord> options;
    AltFormatList altFormats;
};
