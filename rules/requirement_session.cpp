#include "rules/requirement_session.h"

#include "items/item_visitor.h"
#include "rules/item_tree_walk.h"
#include "rules/requirement_evaluation.h"
#include "rules/requirement_term.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>

namespace {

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
    return found->second -
           countMatchingInSubtree(const_cast<ItemRecord&>(*leftOut), category, op, value);
}

int32_t RequirementSession::categoriesInList(SheetListRecord& list, const ItemRecord* leftOut,
                                             int32_t n, int32_t op, int32_t value) {
    const TallyKey key{&list, op, value};
    auto found = tallies_.find(key);
    if (found == tallies_.end()) {
        found = tallies_.emplace(key, CategoryTallies()).first;
        tallyListCategories(list.firstItem.get(), found->second, nullptr, op, value);
    }
    if (!leftOutIsInList(leftOut, list))
        return found->second.categoriesWithAtLeast(n);
    CategoryTallies without = found->second;
    CategoryTallies taken;
    tallySubtreeCategories(const_cast<ItemRecord&>(*leftOut), taken, op, value);
    without.subtract(taken);
    return without.categoriesWithAtLeast(n);
}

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
        if (!hasText(item.requirement) || item.requirement->find('!') == std::string::npos)
            continue;
        const char* text = item.requirement->c_str();
        RequirementTerm term;
        bool byCategory = false;
        while (text != nullptr && *text != '\0') {
            text = parseRequirementTermNames(&sheet_, text, term);
            if (text == nullptr || !term.isNegated())
                continue;
            if (term.kind == kReqCategoryCount)
                byCategory = true;
            else if (term.kind == kReqItem || term.kind == kReqItemValue ||
                     term.kind == kReqItemOption)
                excludersByName_[term.item].push_back(order);
        }
        if (byCategory)
            categoryExcluders_.push_back(order);
    }
}

std::vector<ItemRecord*> RequirementSession::exclusionCandidates(const ItemRecord& item) {
    if (!excludersIndexed_)
        indexExcluders();
    std::vector<std::size_t> orders = categoryExcluders_;
    if (const auto found = excludersByName_.find(textOrEmpty(item.name));
        found != excludersByName_.end())
        orders.insert(orders.end(), found->second.begin(), found->second.end());
    std::sort(orders.begin(), orders.end());
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    std::vector<ItemRecord*> candidates;
    candidates.reserve(orders.size());
    for (std::size_t order : orders)
        candidates.push_back(walkOrder_[order]);
    return candidates;
}
