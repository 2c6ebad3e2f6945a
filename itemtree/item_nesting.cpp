/*
 * Decides whether a record may be placed at a depth by finding how deep its whole tree would
 * reach, and tells the user when that is too deep. The tree is only read, so the check can run
 * before the record is linked.
 */
#include "itemtree/item_nesting.h"

#include "core/host.h"
#include "sheet/item_record.h"

#include <utility>
#include <vector>

namespace {

bool nestsWithinLimit(const ItemRecord& record, int depth) {
    std::vector<std::pair<const ItemRecord*, int>> pending{{&record, depth}};
    while (!pending.empty()) {
        const auto [current, at] = pending.back();
        pending.pop_back();
        // A sublist is written with its list of children, which counts as
        // one level deeper even when it is empty.
        const int deepest = current->isSublist() ? at + 1 : at;
        // An item at depth kMaxItemDepth - 1 still passes; a sublist there does not, even an empty
        // one.
        if (deepest >= kMaxItemDepth)
            return false;
        if (current->isSublist())
            for (const ItemRecord* child = current->firstChild.get(); child;
                 child = child->next.get())
                pending.emplace_back(child, at + 1);
    }
    return true;
}

} // namespace

bool checkItemNesting(const ItemRecord& record, int depth) {
    if (nestsWithinLimit(record, depth))
        return true;
    showMessage("%s cannot be placed here: sublists can be nested at most %d levels deep.",
                textOrEmpty(record.name).c_str(), kMaxItemDepth - 1);
    return false;
}
