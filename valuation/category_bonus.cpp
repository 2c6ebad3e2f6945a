/*
 * Decides which items a category applies to and keeps a list's category bonuses in step with the
 * value variables of its items. addCategoryBonus adds a change to the list's record and then gives
 * the same change to matching items already in the list, while applyListBonusesToItem gives one
 * item the accumulated amounts or takes them back. Both end in applyCategoryBonusToItem, so one
 * test matches items in both directions. Record and items must move together, or taking an item
 * out would undo a different sum from the one it received.
 */
#include "valuation/category_bonus.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "core/tokenizer.h"
#include "expr/propagation.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "valuation/cost_modifiers.h"
#include "valuation/list_totals.h"

#include <new>
#include <string>
#include <vector>

namespace {

bool listsCategory(std::string_view categoryText, std::string_view category) {
    Tokenizer parts(categoryText, ";", '\\');
    std::string part;
    while (parts.next(part)) {
        if (equalTextNoCase(withoutStar(part), category))
            return true;
    }
    return false;
}

bool nameMatches(const ItemText& name, std::string_view category) {
    return hasText(name) && equalTextNoCase(*name, category);
}

} // namespace

// Drops one star at most, so "**A" becomes "*A". The result is a view into the caller's text and
// lives no longer than that text.
std::string_view withoutStar(std::string_view category) {
    if (!category.empty() && category.front() == '*')
        category.remove_prefix(1);
    return category;
}

// With categoryText "Melee;*Fire" the query "fire;melee" gives 1, while "fire;cold" gives 0 at its
// second part.
int categoriesInclude(std::string_view categoryText, std::string_view query) {
    Tokenizer parts(query, ";", '\\');
    std::string part;
    while (parts.next(part)) {
        std::string_view category = withoutStar(part);
        if (!category.empty() && !listsCategory(categoryText, category))
            return 0;
    }
    return 1;
}

std::string categoriesWithOptions(const ItemRecord& item) {
    std::string categories = textOrEmpty(item.category);
    for (const OptionRecord* option = item.extras().options.get(); option != nullptr;
         option = option->next.get()) {
        if (!hasText(option->category))
            continue;
        // The separator goes in only between categories, so an item without its own does not start
        // the text with an empty part.
        if (!categories.empty())
            categories += ';';
        categories += *option->category;
    }
    return categories;
}

int isItemInCategory(const ItemRecord& item, std::string_view query) {
    if (hasText(item.category) && categoriesInclude(*item.category, query))
        return 1;
    // Longer only when an option has a category of its own.
    const std::string categories = categoriesWithOptions(item);
    // Without a category from an option the joined text equals the item's own, which has already
    // failed. An item with no category anywhere therefore gives 0 even for an empty query.
    return categories.size() > textOrEmpty(item.category).size()
               ? categoriesInclude(categories, query)
               : 0;
}

// The pointer goes into the list's vector and is good only until a record is added or removed.
CategoryBonus* findCategoryBonus(SheetListRecord& list, std::string_view category) {
    for (CategoryBonus& bonus : list.categoryBonuses) {
        if (equalTextNoCase(bonus.category, category))
            return &bonus;
    }
    return nullptr;
}

bool applyCategoryBonusToItem(CharacterSheet& sheet, ItemRecord& item, std::string_view category,
                              double delta) {
    // Names are compared with the whole category text, star included. Categories of options count
    // only when the item has a category of its own.
    bool applies = nameMatches(item.varName, category) || nameMatches(item.name, category) ||
                   nameMatches(item.extras().sourceName, category) ||
                   (hasText(item.category) && isItemInCategory(item, category));
    if (!applies)
        return false;
    if (item.valueVariable != nullptr && sheet.symbols) {
        double bonus = 0.0;
        // The new bonus replaces the old one, so the present one is read first: 2 with a delta of
        // -2 becomes 0. The cost is recomputed before the list totals are brought up to date.
        getSymbolBonus(item.valueVariable, bonus);
        setSymbolBonus(*sheet.symbols, item.valueVariable, bonus + delta);
        computeTotalCost(item);
        updateListTotals(item);
    }
    return true;
}

void applyCategoryBonusToItems(CharacterSheet& sheet, ItemRecord* first, std::string_view category,
                               double delta) {
    walkItemTree(first, [&](ItemRecord& item) {
        if (!item.isSublist())
            applyCategoryBonusToItem(sheet, item, category, delta);
        return WalkStep::kOn;
    });
}

void addCategoryBonus(CharacterSheet& sheet, std::string_view name, double delta) {
    // Only the first colon separates, so "Spells:Fire:Ice" means the category "Fire:Ice" of the
    // list "Spells".
    std::size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        showMessage("%s is bad category bonus", std::string(name).c_str());
        return;
    }
    std::string listName(name.substr(0, colon));
    std::string_view category = name.substr(colon + 1);
    SheetListRecord* list = findListByName(&sheet, listName);
    if (list == nullptr) {
        showMessage("Non-existent list window name: %s", listName.c_str());
        return;
    }
    CategoryBonus* bonus = findCategoryBonus(*list, category);
    if (bonus == nullptr) {
        try {
            // The record starts at 0 and the amount is added below, so a failed allocation leaves
            // both the list and its items unchanged.
            list->categoryBonuses.insert(list->categoryBonuses.begin(),
                                         CategoryBonus{std::string(category), 0.0});
        } catch (const std::bad_alloc&) {
            showMessage("Can't allocate memory for %s", std::string(name).c_str());
            return;
        }
        bonus = &list->categoryBonuses.front();
    }
    bonus->amount += delta;
    applyCategoryBonusToItems(sheet, list->firstItem.get(), category, delta);
}

// Taking away uses the amounts as they stand now. An item that joined at 3 and then received 2
// through addCategoryBonus gives back 5.
void applyListBonusesToItem(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item,
                            bool adding) {
    // A copy: the changes set off may add records to the list.
    const std::vector<CategoryBonus> bonuses = list.categoryBonuses;
    for (const CategoryBonus& bonus : bonuses) {
        // A record back at 0 has nothing to give; touching the variable would
        // still mark it as carrying a bonus.
        if (bonus.amount != 0.0)
            applyCategoryBonusToItem(sheet, item, bonus.category,
                                     adding ? bonus.amount : -bonus.amount);
    }
}

double sumCategoryBonus(CharacterSheet& sheet, std::string_view listName,
                        std::string_view categoryText) {
    SheetListRecord* list = findListByName(&sheet, listName);
    if (list == nullptr)
        return 0.0;
    // Here the bonus's category is the query, so all its parts must be in categoryText. With
    // bonuses "Fire" 2, "Fire;Melee" 1 and "Ice" 4, the text "fire;melee" gives 3.
    double sum = 0.0;
    for (const CategoryBonus& bonus : list->categoryBonuses) {
        if (categoriesInclude(categoryText, bonus.category))
            sum += bonus.amount;
    }
    return sum;
}
