#pragma once
// Building item chains for tests, record by record.

#include "sheet/item_record.h"

#include <memory>

// Appends a record to the end of the chain; a null category leaves it
// without one.
inline ItemRecord& appendItem(std::unique_ptr<ItemRecord>& chain, const char* name,
                              const char* category, ItemKind kind = kItemKindItem) {
    std::unique_ptr<ItemRecord>* link = &chain;
    while (*link)
        link = &(*link)->next;
    *link = std::make_unique<ItemRecord>();
    ItemRecord& record = **link;
    record.kind = kind;
    record.name = name;
    if (category != nullptr)
        record.category = category;
    return record;
}
