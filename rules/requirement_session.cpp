/*
 * Answers the recurring questions of many requirement checks on one sheet from stored results.
 * Counts and category tallies are taken once over a whole list, and the share of a left-out item
 * is subtracted per call. Exclusion lookups use an index built on first need, which stores
 * positions in one walk of the sheet under an item name or a list and category. The stores are
 * keyed by list pointers and notice no change by themselves, so recordLinkedAfter has to follow
 * the linking of a record before the next question is asked.
 */
#include "rules/requirement_session.h"

#include "core/text_compare.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/item_visitor.h"
#include "rules/requirement_evaluation.h"
#include "rules/requirement_term.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/category_bonus.h"

#include <algorithm>
#include <cctype>

namespace {

// Guards the subtraction: an item of another list was never part of this list's total, so taking
// it off would make the result too small.
bool leftOutIsInList(const ItemRecord* leftOut, const SheetListRecord& list) {
    return leftOut != nullptr && getItemList(*leftOut) == &list;
}

} // namespace

int32_t RequirementSession::countInList(SheetListRecord& list, const ItemRecord* leftOut,
                                        const std::string& category, int32_t op, int32_t value) {
    const CountKey key{&list, category, op, value};
    auto found = counts_.find(key);
    if (found == counts_.end())
        found = counts_
                    .emplace(key,
                             countMatchingItems(list.firstItem.get(), nullptr, category, op, value))
                    .first;
    if (!leftOutIsInList(leftOut, list))
        return found->second;
    // The stored total stays whole and the subtree's share is counted afresh. With 5 matches in
    // the list and 2 in the left-out subtree the answer is 3.
    return found->second -
           countMatchingInSubtree(const_cast<ItemRecord&>(*leftOut), category, op, value);
}

int32_t RequirementSession::categoriesInList(SheetListRecord& list, const ItemRecord* leftOut,
                                             int32_t n, int32_t op, int32_t value) {
    // n is not part of the key, because one set of tallies answers for any threshold.
    const TallyKey key{&list, op, value};
    auto found = tallies_.find(key);
    if (found == tallies_.end()) {
        found = tallies_.emplace(key, CategoryTallies()).first;
        tallyListCategories(list.firstItem.get(), found->second, nullptr, op, value);
    }
    if (!leftOutIsInList(leftOut, list))
        return found->second.categoriesWithAtLeast(n);
    // Works on a copy so that the stored tallies keep the full list. The subtraction has to happen
    // per category, before the threshold: a category with 3 items that loses 1 still passes n = 2
    // but no longer n = 3.
    CategoryTallies without = found->second;
    CategoryTallies taken;
    tallySubtreeCategories(const_cast<ItemRecord&>(*leftOut), taken, op, value);
    without.subtract(taken);
    return without.categoriesWithAtLeast(n);
}

void RequirementSession::addCategoryExcluder(const RequirementTerm& term, std::size_t order) {
    // Keys differing in ASCII case share a group; names that only compare
    // equal in other ways get groups of their own, which costs a test, not a
    // result.
    std::string key = term.list + '\n' + term.category;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The group's future index is its value in the map, so emplace must run before push_back. For
    // a known key emplace changes nothing and found leads to the existing group.
    const auto [found, added] = categoryExcluderIndex_.emplace(key, categoryExcluders_.size());
    if (added)
        categoryExcluders_.push_back({term.list, term.category, {}});
    categoryExcluders_[found->second].orders.push_back(order);
}

// Fills walkOrder_ first, then parses the requirements and files positions instead of pointers, so
// that sorting a merged result restores walk order.
void RequirementSession::indexExcluders() {
    excludersIndexed_ = true;
    forEachSheetList(sheet_, [&](SheetListRecord& list) {
        walkItemTree(list.firstItem.get(), [&](ItemRecord& item) {
            walkOrder_.push_back(&item);
            return WalkStep::kOn;
        });
    });
    for (std::size_t order = 0; order < walkOrder_.size(); ++order) {
        const ItemRecord& item = *walkOrder_[order];
        // A negated term needs a '!', so a text without one is skipped unparsed.
        if (!hasText(item.requirement) || item.requirement->find('!') == std::string::npos)
            continue;
        const char* text = item.requirement->c_str();
        RequirementTerm term;
        while (text != nullptr && *text != '\0') {
            text = parseRequirementTermNames(&sheet_, text, term);
            // A syntax error ends the loop for this item, since text is then null; terms indexed
            // before it stay.
            if (text == nullptr || !term.isNegated())
                continue;
            if (term.kind == kReqCategoryCount)
                addCategoryExcluder(term, order);
            else if (term.kind == kReqItem || term.kind == kReqItemValue ||
                     term.kind == kReqItemOption)
                excludersByName_[term.item].push_back(order);
        }
    }
}

std::vector<ItemRecord*> RequirementSession::exclusionCandidates(const ItemRecord& item,
                                                                 const std::string& listName) {
    if (!excludersIndexed_)
        indexExcluders();
    std::vector<std::size_t> orders;
    // Here the list must match, while the lookup by name below ignores the term's list. The result
    // is therefore a set of candidates that still has to be checked.
    for (const CategoryExcluders& group : categoryExcluders_)
        if (equalTextNoCase(group.list, listName) && isItemInCategory(item, group.category))
            orders.insert(orders.end(), group.orders.begin(), group.orders.end());
    if (const auto found = excludersByName_.find(textOrEmpty(item.name));
        found != excludersByName_.end())
        orders.insert(orders.end(), found->second.begin(), found->second.end());
    // One item can arrive through several groups or terms: positions 7, 2, 7 become 2, 7.
    std::sort(orders.begin(), orders.end());
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    std::vector<ItemRecord*> candidates;
    candidates.reserve(orders.size());
    for (std::size_t order : orders)
        candidates.push_back(walkOrder_[order]);
    return candidates;
}

ListNameIndex& RequirementSession::namesOf(SheetListRecord& list) {
    // Map nodes do not move, so the returned reference stays valid when indexes for other lists
    // are added.
    auto found = listNames_.find(&list);
    if (found == listNames_.end())
        found = listNames_.emplace(&list, ListNameIndex(list)).first;
    return found->second;
}

ItemRecord* RequirementSession::itemByNameOrSource(SheetListRecord& list, const std::string& name) {
    return namesOf(list).itemByNameOrSource(name);
}

std::vector<ItemRecord*> RequirementSession::recordsNamed(SheetListRecord& list,
                                                          const std::string& name) {
    return namesOf(list).recordsNamed(name);
}

void RequirementSession::recordLinkedAfter(SheetListRecord& list, ItemRecord& record,
                                           const ItemRecord* previous) {
    // Its effects may have changed any count, and the exclusions are indexed
    // over the whole sheet.
    counts_.clear();
    tallies_.clear();
    // The flag and the containers must be reset together, because indexExcluders appends: a kept
    // walkOrder_ would hold the items twice.
    excludersIndexed_ = false;
    excludersByName_.clear();
    categoryExcluders_.clear();
    categoryExcluderIndex_.clear();
    walkOrder_.clear();
    // An index that exists is updated in place. One not yet made needs nothing, as it will be
    // built from the list with the record already linked.
    const auto found = listNames_.find(&list);
    if (found != listNames_.end())
        found->second.recordLinkedAfter(record, previous);
}
