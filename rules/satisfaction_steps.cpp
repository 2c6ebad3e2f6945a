/*
 * Provides the steps that bring a master item into a sheet's list or refresh an item already
 * there. findTermList and findListCategory give the target and the source, copyMasterItem makes a
 * copy not yet linked, applyLevel and applyNearestAcceptedLevel set its level, and addCopyToList
 * links it. For a present item, updateInPlace brings costs, value and list totals up to date after
 * a level change.
 */
#include "rules/satisfaction_steps.h"

#include "core/host.h"
#include "expr/expr_eval.h"
#include "itemtree/item_copy.h"
#include "itemtree/list_find.h"
#include "rules/requirement_term.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"

#include <cstdlib>

SheetListRecord* findTermList(CharacterSheet& sheet, SheetListRecord* list,
                              const RequirementTerm& term) {
    // A record held by the term wins over its list name, and the list passed in serves only when
    // the term names none.
    SheetListRecord* found = term.listRecord;
    if (!found)
        found = term.list.empty() ? list : findListByName(&sheet, term.list);
    if (!found)
        showMessage("List '%s' doesn't exist -- can't add item.", term.list.c_str());
    return found;
}

ItemListBox* ownerListBox(const SheetListRecord& list) {
    return list.firstItem ? listBoxUnlessRefilling(list.firstItem->listBox) : nullptr;
}

bool listIsFull(const SheetListRecord& list) {
    // Zero or less means no limit.
    if (list.maxItems <= 0)
        return false;
    int count = 0;
    // Only the next chain is followed, so nested items do not count: with maxItems 3, three
    // top-level items fill the list.
    for (const ItemRecord* record = list.firstItem.get(); record; record = record->next.get())
        ++count;
    return count >= list.maxItems;
}

DataSheetCategory* findListCategory(CharacterSheet& sheet, const SheetListRecord& list) {
    DataSheetCategory* category =
        sheet.gameSystem ? findGameSystemCategory(*sheet.gameSystem, list.category, true) : nullptr;
    if (!category)
        showMessage("Category '%s' doesn't exist (specified for list '%s').", list.category.c_str(),
                    list.name.c_str());
    return category;
}

std::unique_ptr<ItemRecord> copyMasterItem(CharacterSheet& sheet, const ItemRecord& master,
                                           const ItemText& levelText) {
    std::unique_ptr<ItemRecord> copy = copyItem(master, master.name, levelText);
    if (!copy)
        return nullptr;
    // Its cost and level checks work in the sheet before it is added.
    copy->sheet = &sheet;
    if (copy->levelText) {
        ExprValue level;
        // If the text cannot be evaluated or gives no real number, the base level stays as copied.
        if (evaluateForItem(sheet.symbols.get(), copy.get(), nullptr, *copy->levelText, level) ==
            0) {
            forceDouble(level);
            if (level.isReal())
                copy->baseLevel = level.real();
        }
    }
    return copy;
}

void applyLevel(CharacterSheet& sheet, ItemRecord& item, const std::string& levelText) {
    // A text without a leading number gives level 0, and 12x gives 12, while the text itself is
    // kept whole.
    const int level = std::atoi(levelText.c_str());
    item.levelText = levelText;
    // A failed cost calculation is only reported; the level is still set below.
    if (activeCostFormula(item) && !costForLevel(sheet, item, level, item.cost))
        showMessage("Unable to compute cost");
    item.value = ExprValue(static_cast<int32_t>(level));
    item.baseLevel = level;
}

void applyNearestAcceptedLevel(CharacterSheet& sheet, ItemRecord& item) {
    if (!hasText(item.extras().checkExp) || !hasText(item.levelText))
        return;
    int level = 0;
    // When no accepted level is found, the item keeps its present one.
    if (findNearestAcceptedLevel(sheet, item, level))
        applyLevel(sheet, item, std::to_string(level));
}

ItemRecord* addCopyToList(CharacterSheet& sheet, SheetListRecord& list,
                          std::unique_ptr<ItemRecord> copy) {
    // Kept because copy may be empty after the call, once the list has taken the item over.
    ItemRecord* added = copy.get();
    if (addItemToList(sheet, &list, ownerListBox(list), copy, nullptr, nullptr))
        return added;
    // An empty copy means the item was already linked, so it has to be deleted from the list;
    // otherwise copy still owns it and frees it on return.
    if (!copy) {
        added->flags2 |= kItem2DeleteAuto;
        deleteListItem(sheet, &list, *added, nullptr, true, true);
    }
    return nullptr;
}

void updateInPlace(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item, bool check) {
    computeItemModifiers(item);
    computeTotalCost(item);
    setItemValue(sheet, &list, item, textOrEmpty(item.levelText), true, check);
    // Comes last, when the item's own modifiers, cost and value are already up to date.
    updateListTotals(item);
}
