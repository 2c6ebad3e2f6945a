#pragma once
// The item counts per category of one list, as the list summary shows them.

#include <string>
#include <vector>

struct SheetListRecord;

struct ListSummary {
    // "count\tcategory (total cost)", by name without case, then the items
    // in no category when there are any.
    std::vector<std::string> lines;
    std::string countText; // "n items in m categories"
};

ListSummary summarizeList(SheetListRecord& list);
