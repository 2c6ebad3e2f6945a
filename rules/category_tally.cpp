/*
 * Walks the item tree of a list to count the items that fit a category and a value comparison, or
 * to add up count and cost per category. Category texts are split at semicolons by
 * forEachCategoryName, and CategoryTallies gathers the names without regard to case, in first-seen
 * order. Sublists serve as containers: their children are counted, they themselves are not.
 */
#include "rules/category_tally.h"

#include "expr/expr_value.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/list_find.h"
#include "rules/rule_set.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/category_bonus.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::size_t kMaxCategoryName = 63;

bool inCategory(const ItemRecord& item, std::string_view category) {
    // One leading star is dropped, so "*Magic" asks for "Magic", while "*" alone and an empty name
    // both accept an item of whatever category.
    if (category.starts_with('*'))
        category.remove_prefix(1);
    return category.empty() || isItemInCategory(item, category) != 0;
}

bool counts(const ItemRecord& item, std::string_view category, int32_t op, int32_t value) {
    return !item.isSublist() && inCategory(item, category) && compareItemValue(item, op, value);
}

// Calls visit with each category name of the text, cut at 63 characters;
// empty names and "*" are left out.
template <typename Visit>
void forEachCategoryName(const ItemText& text, Visit visit) {
    std::string_view rest = textOrEmpty(text);
    while (!rest.empty()) {
        // Without a further semicolon find gives npos, which min turns into the length of the
        // rest. The cut shortens only the name handed on: of a 70-character name 63 characters are
        // visited, yet all 70 and the separator are skipped. The second min covers the last name,
        // which has no separator to remove.
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view name = rest.substr(0, std::min(end, kMaxCategoryName));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!name.empty() && name != "*")
            visit(name);
    }
}

// The full cost goes to each name in the text: an item costing 10 in "Melee;Magic" adds 1 and 10
// to both, so the sums over categories can exceed the list's own.
void addCategories(CategoryTallies& tallies, const ItemText& text, const ItemRecord& item) {
    forEachCategoryName(text, [&](std::string_view name) {
        CategoryTally& tally = tallies.entry(name);
        ++tally.count;
        tally.cost += item.totalCost;
    });
}

void tallyItem(const ItemRecord& item, CategoryTallies& tallies, int32_t op, int32_t value) {
    if (item.isSublist() || !compareItemValue(item, op, value))
        return;
    addCategories(tallies, item.category, item);
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get())
        addCategories(tallies, option->category, item);
}

} // namespace

// The reference points into entries_ and may dangle once a new name makes the vector grow, so use
// it before the next call. An entry keeps the spelling it was first asked for.
CategoryTally& CategoryTallies::entry(std::string_view name) {
    const auto found = index_.find(name);
    if (found != index_.end())
        return entries_[found->second];
    // The size before the push is the new entry's position, so the index is filled first.
    index_.emplace(std::string(name), entries_.size());
    entries_.push_back({std::string(name), 0, 0.0});
    return entries_.back();
}

int32_t CategoryTallies::categoriesWithAtLeast(int32_t minimum) const {
    return static_cast<int32_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [minimum](const CategoryTally& tally) { return tally.count >= minimum; }));
}

void CategoryTallies::subtract(const CategoryTallies& other) {
    for (const CategoryTally& taken : other.entries_) {
        // A name not yet here starts at 0 and goes negative, as in 0 - 2 = -2; an entry that falls
        // to 0 stays in the list.
        CategoryTally& tally = entry(taken.name);
        tally.count -= taken.count;
        tally.cost -= taken.cost;
    }
}

bool compareItemValue(const ItemRecord& item, int32_t op, int32_t value) {
    if (op == 0)
        return true;
    const int c = compareValues(item.value, ExprValue(value));
    switch (op) {
    case 1:
        return c < 0;
    case 2:
        return c <= 0;
    case 3:
        return c == 0;
    case 4:
        return c >= 0;
    case 5:
        return c > 0;
    default:
        return false;
    }
}

int32_t countMatchingItems(ItemRecord* first, const ItemRecord* leftOut, std::string_view category,
                           int32_t op, int32_t value) {
    int32_t found = 0;
    walkItemTree(first, [&](ItemRecord& item) {
        // Records are told apart by address, so a null leftOut leaves nothing out.
        if (&item == leftOut)
            return WalkStep::kSkipChildren;
        found += counts(item, category, op, value) ? 1 : 0;
        return WalkStep::kOn;
    });
    return found;
}

int32_t countMatchingInSubtree(ItemRecord& root, std::string_view category, int32_t op,
                               int32_t value) {
    int32_t found = 0;
    walkItemTree(
        &root,
        [&](ItemRecord& item) {
            found += counts(item, category, op, value) ? 1 : 0;
            return WalkStep::kOn;
        },
        false);
    return found;
}

void tallyListCategories(ItemRecord* first, CategoryTallies& tallies, const ItemRecord* leftOut,
                         int32_t op, int32_t value, const RuleSet* rules) {
    walkItemTree(first, [&](ItemRecord& item, const ItemRecord* previous) {
        if (&item == leftOut)
            return WalkStep::kSkipChildren;
        if (rulesAllowItem(rules, item, previous))
            tallyItem(item, tallies, op, value);
        return WalkStep::kOn;
    });
}

void tallySubtreeCategories(ItemRecord& root, CategoryTallies& tallies, int32_t op, int32_t value) {
    walkItemTree(
        &root,
        [&](ItemRecord& item) {
            tallyItem(item, tallies, op, value);
            return WalkStep::kOn;
        },
        false);
}

void addCategoryNamesSorted(ItemRecord* first, std::vector<std::string>& names,
                            const RuleSet* rules) {
    auto orderedNoCase = [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    };
    // The names passed in go first, so their spelling wins over one that differs only in case.
    std::set<std::string, decltype(orderedNoCase)> sorted(names.begin(), names.end(),
                                                          orderedNoCase);
    walkItemTree(first, [&](ItemRecord& item, const ItemRecord* previous) {
        if (!item.isSublist() && rulesAllowItem(rules, item, previous))
            forEachCategoryName(item.category,
                                [&](std::string_view name) { sorted.emplace(name); });
        return WalkStep::kOn;
    });
    names.assign(sorted.begin(), sorted.end());
}

int getListCategoryTallies(CharacterSheet& sheet, std::string_view listName,
                           std::vector<CategoryTally>& tallies) {
    tallies.clear();
    SheetListRecord* list = findListByName(&sheet, listName);
    if (list == nullptr)
        return 0;
    CategoryTallies found;
    tallyListCategories(list->firstItem.get(), found, nullptr, 0, 0);
    // Filled from the back: categories first seen as A, B, C are returned as C, B, A.
    tallies.assign(found.inFirstSeenOrder().rbegin(), found.inFirstSeenOrder().rend());
    return static_cast<int>(tallies.size());
}
