// Item entries of an automatic-items run: which item an entry names (a copy
// from the data sheets, a random pick, an item already in the list, or a
// bare item of that name), and linking it as an automatic item.

#include "core/dice.h"
#include "core/host.h"
#include "core/number_text.h"
#include "core/preferences.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/whole_word.h"
#include "expr/expr_eval.h"
#include "items/auto_item_run.h"
#include "items/auto_items.h"
#include "items/edit_dialog_choice.h"
#include "items/random_pick.h"
#include "itemtree/item_copy.h"
#include "rules/rule_offer_test.h"
#include "rules/rule_set.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"

#include <cstdlib>

namespace {

// Null until setAutoItemScriptRunner is called; items are then added without running their
// scripts.
AutoItemScriptRunner scriptRunner = nullptr;

DataSheetCategory* findCategory(const AutoItemRun& run, const std::string& name) {
    return run.sheet.gameSystem ? findGameSystemCategory(*run.sheet.gameSystem, name, true)
                                : nullptr;
}

// Stands in for an entry that no data sheet knows: the item has a name and nothing else.
std::unique_ptr<ItemRecord> newNamedItem(const std::string& name) {
    auto item = std::make_unique<ItemRecord>();
    item->name = name;
    return item;
}

// An entry's level on the copy: a level text for an item with a cost
// formula ("x" standing for the parent's value), else a fixed cost.
void applyEntryLevel(const AutoItemRun& run, ItemRecord& copy, const std::string& level) {
    if (hasText(copy.costFormula)) {
        // Cut to 255 characters before "x" is replaced. With a parent value of 3, "x+1" becomes
        // "3+1", while the x in "max" stays because it is not a whole word.
        std::string text = level.substr(0, 255);
        replaceWholeWord(text, "x", formatNumber(currentValueOf(run.parent)));
        copy.levelText = text;
    } else {
        // Text that does not start with a number gives a cost of 0.
        copy.cost = std::atof(level.c_str());
        copy.flags |= kItemKeepCost;
    }
}

// A weighted pick ("rand" weights) from the category or the named sublist in
// it, descending into a picked sublist, of items not yet in the target list.
int pickRandomItem(const AutoItemRun& run, DataSheetCategory& category, const std::string& name,
                   ItemRecord*& picked) {
    // An empty name picks from the whole category, a name from the children of that sublist.
    ItemRecord* first = category.firstItem.get();
    if (!name.empty()) {
        ItemRecord* sublist = findSublistByName(first, name);
        if (!sublist) {
            showMessage("Unable to find sublist '%s' for automatic items", name.c_str());
            return 0;
        }
        // Null for a sublist without children, which the check below turns into "nothing picked".
        first = sublist->firstChild.get();
    }
    SheetListRecord* target = targetListOf(run);
    // Repeated picks (?nrand) offer only what the sheet's rules for the list
    // allow; a single pick ignores them.
    const std::unique_ptr<RuleSet> rules = run.randomCount > 0 && target && preferences().applyRules
                                               ? buildSheetRuleSet(run.sheet, target->category)
                                               : nullptr;
    picked = first ? selectRandomItem(category.firstItem.get(), first, ruleOfferTest(rules.get()),
                                      true, target ? target->firstItem.get() : nullptr,
                                      [] { return static_cast<uint32_t>(randomNumber()); })
                   : nullptr;
    // Running out of items is told to the user and ends with 0, so the entry fails instead of
    // adding a bare item.
    if (!picked) {
        showMessageCaption(nullptr, "No Items Available", kMessageInformation,
                           "There are no more unique items available to be selected at random.");
        return 0;
    }
    return 1;
}

// Raises an item the parent already has instead of adding it twice.
void reuseItem(AutoItemRun& run, ItemRecord& item, const AutoItemName& entry) {
    SheetListRecord* list = targetListOf(run);
    // A sublist has no level to raise; it just loses its automatic parent. The test for extras
    // avoids editing those of an item that has none.
    if (item.isSublist()) {
        if (item.hasExtras())
            item.editExtras().autoParent = 0;
    } else {
        // Levels go up, not down: with a present value of 5, an entry level of 7 is taken and one
        // of 3 is ignored.
        if (entry.level && std::atof(entry.level->c_str()) > currentValueOf(item))
            item.levelText = *entry.level;
        // The item is quiet while it is revalued. The former state is kept so that an item that
        // was quiet before stays so.
        const bool quiet = item.hasFlag(kItemQuiet);
        item.flags |= kItemQuiet;
        setItemValue(run.sheet, list, item, textOrEmpty(item.levelText), true, false);
        if (!run.options.empty()) {
            // A copy, because the item is passed along with it and is changed by the calls that
            // follow.
            const ExprValue value = item.value;
            applyItemEffects(run.sheet, list, item, false, value, item.totalCost, true);
            applyPendingOptions(run, item, true);
            // The options may change what the item is worth, so it is valued a second time once
            // they are set.
            setItemValue(run.sheet, list, item, textOrEmpty(item.levelText), false, false);
        }
        if (!quiet)
            item.flags &= ~kItemQuiet;
        // An item without an automatic parent is taken over by this one; an item that has one
        // keeps it.
        if (item.extras().autoParent == 0)
            item.editExtras().autoParent = run.parent.extras().autoId;
    }
    // Lets a following ?open work on a reused sublist just as on a new one.
    run.lastAdded = &item;
}

// The item of the target list that a parent forbidding duplicates reuses.
ItemRecord* existingItem(const AutoItemRun& run, DataSheetCategory* category,
                         const AutoItemName& entry) {
    SheetListRecord* list = targetListOf(run);
    if (!list)
        return nullptr;
    // An item added under a display name carries that name in the list, so it must be searched by
    // it.
    const std::string& shown = entry.displayName.empty() ? entry.name : entry.displayName;
    ItemRecord* first = category ? category->firstItem.get() : nullptr;
    ItemRecord* source = findCategoryItem(run, first, entry.name);
    // The same fallback to the default item as in resolveAutoItemEntry, so both judge an entry by
    // the same source.
    if (!source && !run.defaultItem.empty())
        source = findCategoryItem(run, first, run.defaultItem);
    // Such an item may stand in the list as a sublist, so that is tried first. If there is none,
    // the search below looks for an ordinary item.
    if (source && source->hasFlag(kItemAddAsList))
        if (ItemRecord* sublist = findSublistByName(list->firstItem.get(), shown))
            return sublist;
    return findItemByNameAndSource(list->firstItem.get(), shown, run.parent.dataSheetId, false);
}

void markAutomatic(AutoItemRun& run, ItemRecord& item) {
    // The flag is set or cleared explicitly, since the copy may have brought either state from the
    // data sheet.
    if (run.charge)
        item.flags &= ~kItemExcluded;
    else
        item.flags |= kItemExcluded;
    if (!run.parent.isSublist() && !run.parent.hasFlag(kItemDontMarkAuto))
        item.flags |= kItemAutoAdded;
    if (run.useDefault && hasText(item.extras().defaultText)) {
        if (item.hasFlag2(kItem2DefBaseable))
            item.flags2 |= kItem2DefBased;
        else
            item.flags |= kItemUseDefault;
    }
    // Appended to what the item already has, not put in its place.
    if (!run.adjustments.empty())
        appendSeparatedText(item.editExtras().adjustments, run.adjustments);
    if (!run.categories.empty())
        appendSeparatedText(item.category, run.categories);
}

bool withinBudget(const AutoItemRun& run) {
    // The counter is shared along the chain, so items that added items bring in count as well. It
    // is raised before the comparison: item number kMaxAutoItemsPerAdd still passes and the next
    // one is refused. Without a chain or a counter there is no limit.
    if (!run.chain || !run.chain->itemsAdded || ++*run.chain->itemsAdded <= kMaxAutoItemsPerAdd)
        return true;
    reportAutoItemCut(
        run.chain, textOrEmpty(run.parent.name),
        ("they add more than " + std::to_string(kMaxAutoItemsPerAdd) + " items").c_str());
    return false;
}

} // namespace

// The list set by ?list, or else the run's own. It can be null, and callers test for that.
SheetListRecord* targetListOf(const AutoItemRun& run) {
    return run.targetList ? run.targetList : run.list;
}

// ?cat comes first, then the parent's own source category, then the category of the run's list.
// Empty when none of them is there.
std::string sourceCategoryName(const AutoItemRun& run) {
    if (!run.sourceCategory.empty())
        return run.sourceCategory;
    if (hasText(run.parent.extras().sourceCategory))
        return *run.parent.extras().sourceCategory;
    return run.list ? run.list->category : std::string();
}

// Goes from narrow to wide: the shown name in the parent's data sheet, then the source name there,
// then either name without regard to the data sheet. An item of the parent's own sheet thus wins
// over a namesake elsewhere.
ItemRecord* findCategoryItem(const AutoItemRun& run, ItemRecord* first, const std::string& name) {
    if (!first)
        return nullptr;
    if (ItemRecord* item = findItemByNameAndSource(first, name, run.parent.dataSheetId, false))
        return item;
    if (ItemRecord* item = findItemBySourceName(first, name, run.parent.dataSheetId))
        return item;
    return findItemByNameOrSource(first, name);
}

// Returns 1 with a new item to add, 1 with the item left empty when one already there serves the
// entry, and 0 on failure. Callers must test for the empty item.
int resolveAutoItemEntry(AutoItemRun& run, const std::string& text,
                         std::unique_ptr<ItemRecord>& item) {
    AutoItemName entry = parseAutoItemName(text);
    const std::string categoryName = entry.category ? *entry.category : sourceCategoryName(run);
    DataSheetCategory* category = findCategory(run, categoryName);
    const bool allowDuplicate = run.allowDuplicate;
    // Cleared before any return below, so that ?allowdup covers just this entry.
    run.allowDuplicate = false;
    if (!category) {
        // An entry with an unknown category keeps the text after the colon as its name: "Foo: Bar"
        // gives "Bar". Without a category the whole text becomes the name.
        const std::size_t colon = entry.category ? text.find(':') : std::string::npos;
        item = newNamedItem(trimWhiteSpace(colon == std::string::npos
                                               ? std::string_view(text)
                                               : std::string_view(text).substr(colon + 1)));
        return 1;
    }
    if (run.parent.hasFlag2(kItem2NoAutoDup) && !allowDuplicate) {
        // Asked before the list is searched. When it takes the entry, the item stays empty.
        if (AwaitedChosenItem::serve(entry.name, entry.displayName, run.parent.extras().autoId))
            return 1;
        if (ItemRecord* existing = existingItem(run, category, entry)) {
            reuseItem(run, *existing, entry);
            return 1;
        }
    }
    ItemRecord* source = nullptr;
    // For a random pick the entry's name is that of a sublist to pick from, and the default item
    // plays no part.
    if (run.random) {
        if (!pickRandomItem(run, *category, entry.name, source))
            return 0;
    } else {
        source = findCategoryItem(run, category->firstItem.get(), entry.name);
        if (!source && !run.defaultItem.empty()) {
            source = findCategoryItem(run, category->firstItem.get(), run.defaultItem);
            // The copy of the default item shall carry the entry's name. For the entry "Dagger"
            // with the default "Weapon", the item ends up named "Dagger" with the source name
            // "Weapon".
            if (source && entry.displayName.empty())
                entry.displayName = entry.name;
        }
    }
    if (!source) {
        item = newNamedItem(entry.name);
    } else {
        item = copyItem(*source, source->name, {});
        if (!item)
            return 0;
        if (entry.level)
            applyEntryLevel(run, *item, *entry.level);
        else if (!item->levelText)
            item->levelText = "0";
        // Recorded when the item comes from another category than that of the run's own list, so
        // that its origin is not lost.
        if (run.list && !equalTextNoCase(category->name, run.list->category))
            item->editExtras().sourceCategory = category->name;
    }
    if (!entry.displayName.empty() && entry.displayName != textOrEmpty(item->name)) {
        // The old name has to be saved before the next line overwrites it.
        item->editExtras().sourceName = textOrEmpty(item->name);
        item->name = entry.displayName;
    }
    return 1;
}

// Prepares the item fully and then links it. A return of 0 before the linking destroys the item
// and leaves the lists unchanged.
int addAutomaticItem(AutoItemRun& run, std::unique_ptr<ItemRecord> item) {
    // Taken before the pointer is handed over, because the record is still needed after it has
    // been added.
    ItemRecord& record = *item;
    record.sheet = &run.sheet;
    markAutomatic(run, record);
    if (!applyPendingOptions(run, record, false))
        return 0;
    // Comes after the pending options, so that a reference can land on an option they have just
    // added.
    mergeItemRefOptions(run, record);
    record.next.reset();
    record.editExtras().autoParent = run.parent.extras().autoId;
    if (run.noRequirements)
        record.flags2 |= kItem2NoPrereq;
    // Counted here, so an item whose options failed uses up nothing.
    if (!withinBudget(run))
        return 0;

    // The innermost open sublist goes first, then the list set by ?list, then the run's own list.
    int added = 0;
    if (!run.openSublists.empty()) {
        ItemRecord* sublist = run.openSublists.back();
        SheetListRecord* list = sublist->list ? sublist->list : listOfItem(*sublist);
        if (!list)
            return 0;
        added = addItemToList(run.sheet, list, nullptr, item, sublist, run.chain, true);
    } else if (run.targetList) {
        added = addItemToList(run.sheet, run.targetList, run.targetListBox, item, nullptr,
                              run.chain, true);
    } else {
        added = addItemToList(run.sheet, run.list, run.listBox, item, run.insertionParent,
                              run.chain, true);
        // Counts what went into the run's own list; items put in open sublists or a target list
        // are left out.
        if (added)
            ++run.inserted;
    }
    if (!added)
        return 0;
    run.lastAdded = &record;
    // Has to wait until the item is added, since it works on the cost variable.
    if (record.costVariable && hasText(record.extras().checkExp))
        recheckItem(record.costVariable, record);
    // Runs last, on an item that is already linked, and not while the item's edit mode is script.
    if (scriptRunner && record.extras().script &&
        effectiveEditMode(record, listOfItem(record)) != kEditModeScript)
        scriptRunner(run.sheet, record);
    return 1;
}

// The chain leads back from the item being added to the one it all started with. The message names
// that first item, and the place of the stop too if it is another one.
void reportAutoItemCut(const AddingChainEntry* chain, const std::string& at, const char* reason) {
    const AddingChainEntry* first = chain;
    while (first && first->previous)
        first = first->previous;
    const std::string added = first ? first->name : at;
    if (added == at)
        showMessage("The automatic items of '%s' stop there: %s.", added.c_str(), reason);
    else
        showMessage("The automatic items of '%s' stop at '%s': %s.", added.c_str(), at.c_str(),
                    reason);
}

// The separator goes in front of the new text when the field has some: "a" and "b" give "a;b",
// while an empty field just becomes "b".
void appendSeparatedText(std::string& field, const std::string& text) {
    if (!field.empty())
        field += ';';
    field += text;
}

void appendSeparatedText(ItemText& field, const std::string& text) {
    // The field may hold no text at all, so the joining is done on a plain string.
    std::string joined = textOrEmpty(field);
    appendSeparatedText(joined, text);
    field = joined;
}

void setAutoItemScriptRunner(AutoItemScriptRunner runner) {
    scriptRunner = runner;
}
