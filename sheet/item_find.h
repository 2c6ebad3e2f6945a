#pragma once
// Searches in item trees. Each walks a sibling chain from the given record,
// descends into sublists, and returns the first match in depth-first order.
// Names compare without regard to case unless said otherwise.

#include "sheet/item_record.h"

#include <cstdint>
#include <string>

// Items by name; a sublist is searched inside and never matched, except one
// flagged "addwholelist" when searchWholeLists is false: it is then matched by
// its own name and not searched inside.
ItemRecord* findItemByName(ItemRecord* first, const std::string& name, bool searchWholeLists);
// Sublists only, by name.
ItemRecord* findSublistByName(ItemRecord* first, const std::string& name);
// The item or sublist with that automatic id.
ItemRecord* findItemByAutoIdInTree(ItemRecord* first, int32_t id);
// With a data-sheet id, first the item of that name and id, then
// findItemByName.
ItemRecord* findItemByNameAndSource(ItemRecord* first, const std::string& name,
                                    const std::string& dataSheetId, bool searchWholeLists);
// An item of that data-sheet id whose source name, or name when it has none,
// equals the name.
ItemRecord* findItemBySourceName(ItemRecord* first, const std::string& name,
                                 const std::string& dataSheetId);
// An item whose source name or name equals the name; "addwholelist" sublists
// count as items.
ItemRecord* findItemByNameOrSource(ItemRecord* first, const std::string& name);
// The item whose variable name equals the name.
ItemRecord* findItemByVarName(ItemRecord* first, const std::string& name);
