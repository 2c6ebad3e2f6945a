#pragma once
// Counting the items of a list: all of them, those of a category, and how
// many fall into each category.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/text_compare.h"

struct CharacterSheet;
struct ItemRecord;
struct RuleSet;

struct CategoryTally {
    std::string name;
    int32_t count = 0;
    double cost = 0.0; // sum of the counted items' total costs
};

// The categories of a list, kept in the order of their first appearance.
class CategoryTallies {
  public:
    // The entry of the name (without case), new at the end when there is none.
    CategoryTally& entry(std::string_view name);
    const std::vector<CategoryTally>& inFirstSeenOrder() const { return entries_; }
    // The categories with at least minimum items.
    int32_t categoriesWithAtLeast(int32_t minimum) const;
    // Takes away what other counted.
    void subtract(const CategoryTallies& other);

  private:
    std::vector<CategoryTally> entries_;
    std::unordered_map<std::string, std::size_t, TextNoCaseHash, TextNoCaseEqual> index_;
};

// Whether the item's value compares with value by the operator (1 "<" to
// 5 ">"); always without an operator, never with an unknown one.
bool compareItemValue(const ItemRecord& item, int32_t op, int32_t value);

// The items (not sublists; their children are) of the chain from first,
// leaving out leftOut with its children, in the category (any when empty; a
// leading "*" ignored) and passing the comparison.
int32_t countMatchingItems(ItemRecord* first, const ItemRecord* leftOut, std::string_view category,
                           int32_t op, int32_t value);
// The same for the one record and its children.
int32_t countMatchingInSubtree(ItemRecord& root, std::string_view category, int32_t op,
                               int32_t value);

// Adds every item of the chain from first (sublists' children, not sublists;
// leftOut and its children left out; items failing the comparison or
// refused by the rule set left out) to the tally of each of its categories
// and of its options' categories, names cut at 63 characters, "*" ignored.
void tallyListCategories(ItemRecord* first, CategoryTallies& tallies, const ItemRecord* leftOut,
                         int32_t op, int32_t value, const RuleSet* rules = nullptr);
// The same for the one record and its children.
void tallySubtreeCategories(ItemRecord& root, CategoryTallies& tallies, int32_t op, int32_t value);

// Adds the category names of the items of the chain from first (sublists'
// children included; only the items the rule set allows, all without one)
// to names, which is kept sorted without case and holds each name once.
void addCategoryNamesSorted(ItemRecord* first, std::vector<std::string>& names,
                            const RuleSet* rules);

// The category tallies of the list of the sheet whose name begins with
// listName, newest category first. The number of categories, or 0 when there
// is no such list.
int getListCategoryTallies(CharacterSheet& sheet, std::string_view listName,
                           std::vector<CategoryTally>& tallies);
