// The items of a sheet into a new sheet: every list, chain by chain, each
// item copied from its master in the data sheets with the old item's
// choices on it.

#include "scripts/sheet_copy.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/text_compare.h"
#include "expr/symbol_table.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/item_visitor.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "valuation/chain_batch.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using NameMap =
    std::unordered_map<std::string, std::vector<ItemRecord*>, TextNoCaseHash, TextNoCaseEqual>;

// The items of one category by their names, in the order a search of the
// tree meets them, so that a sheet of many items finds each master at once.
struct MasterIndex {
    NameMap byName;       // name
    NameMap bySourceName; // source name, else name
    NameMap byEitherName; // name, and source name when it differs
};

// A copy whose level was taken from the value its original showed, its
// bonus included. Once every item is in, the bonus the new sheet gives it is
// known and taken off again, so that it does not count twice.
struct ShownLevel {
    SheetListRecord* list;
    double shown;
    double oldBonus;
    ItemText oldLevelText;
};

// The indexes of one copy operation: the data sheets do not change while
// it runs.
class MasterIndexes {
  public:
    const MasterIndex& of(DataSheetCategory& category) {
        auto found = indexes_.find(&category);
        if (found != indexes_.end())
            return found->second;
        MasterIndex& index = indexes_[&category];
        walkItemTree(category.firstItem.get(), [&](ItemRecord& item) {
            if (!item.isSublist() || item.hasFlag2(kItem2AddWholeList)) {
                const std::string& name = textOrEmpty(item.name);
                index.byName[name].push_back(&item);
                index.byEitherName[name].push_back(&item);
                const std::string& source =
                    hasText(item.extras().sourceName) ? *item.extras().sourceName : name;
                index.bySourceName[source].push_back(&item);
                if (!equalTextNoCase(source, name))
                    index.byEitherName[source].push_back(&item);
            }
            return item.hasFlag2(kItem2AddWholeList) ? WalkStep::kSkipChildren : WalkStep::kOn;
        });
        return index;
    }

    std::unordered_map<ItemRecord*, ShownLevel> shownLevels;

  private:
    std::unordered_map<const DataSheetCategory*, MasterIndex> indexes_;
};

MasterIndexes* activeIndexes = nullptr;

// Makes the indexes live for the outermost copy operation, and totals each
// list once when it ends rather than after every item copied.
class MasterIndexScope {
  public:
    MasterIndexScope() : owner_(activeIndexes == nullptr) {
        if (owner_)
            activeIndexes = &indexes_;
    }
    ~MasterIndexScope() {
        if (owner_)
            activeIndexes = nullptr;
    }
    MasterIndexScope(const MasterIndexScope&) = delete;
    MasterIndexScope& operator=(const MasterIndexScope&) = delete;

    // After the outermost operation copied everything: each copy that took
    // the value its original showed as its level shows that value again.
    void settleShownLevels(CharacterSheet& sheet) {
        if (!owner_)
            return;
        for (auto& [copy, kept] : indexes_.shownLevels) {
            double bonus = 0.0;
            getSymbolBonus(copy->valueVariable, bonus);
            if (bonus == 0.0)
                continue;
            const std::string level = bonus == kept.oldBonus ? textOrEmpty(kept.oldLevelText)
                                                             : formatNumber(kept.shown - bonus);
            if (textOrEmpty(copy->levelText) == level)
                continue;
            copy->levelText = level;
            setItemValue(sheet, kept.list, *copy, level, true, false);
        }
        indexes_.shownLevels.clear();
    }

  private:
    bool owner_;
    MasterIndexes indexes_;
    BatchedChainChanges chainChanges_;
    BatchedListTotals listTotals_;
};

ItemRecord* firstWithId(const NameMap& map, const std::string& name, const std::string& id,
                        bool anyId) {
    const auto found = map.find(name);
    if (found == map.end())
        return nullptr;
    for (ItemRecord* item : found->second)
        if (anyId || item->dataSheetId == id)
            return item;
    return nullptr;
}

ItemRecord* findIndexedMaster(const MasterIndex& index, const ItemRecord& oldItem) {
    const std::string& name = textOrEmpty(oldItem.name);
    const bool hasSource = hasText(oldItem.extras().sourceName);
    ItemRecord* master = nullptr;
    if (hasSource)
        master = firstWithId(index.bySourceName, *oldItem.extras().sourceName, oldItem.dataSheetId,
                             false);
    if (master == nullptr)
        master = firstWithId(index.byName, name, oldItem.dataSheetId, false);
    if (master == nullptr && hasSource)
        master = firstWithId(index.byEitherName, *oldItem.extras().sourceName, "", true);
    if (master == nullptr)
        master = firstWithId(index.byEitherName, name, "", true);
    return master;
}

ItemRecord* findSearchedMaster(DataSheetCategory& category, const ItemRecord& oldItem) {
    ItemRecord* first = category.firstItem.get();
    const std::string& name = textOrEmpty(oldItem.name);
    const bool hasSource = hasText(oldItem.extras().sourceName);
    ItemRecord* master = nullptr;
    if (hasSource)
        master = findItemBySourceName(first, *oldItem.extras().sourceName, oldItem.dataSheetId);
    if (master == nullptr && !oldItem.dataSheetId.empty())
        master = findItemByNameAndSource(first, name, oldItem.dataSheetId, false);
    if (master == nullptr && hasSource)
        master = findItemByNameOrSource(first, *oldItem.extras().sourceName);
    if (master == nullptr)
        master = findItemByNameOrSource(first, name);
    if (master == nullptr)
        master = findItemByName(first, name, false);
    return master;
}

DataSheetCategory* masterCategory(CharacterSheet& sheet, const std::string& name) {
    return sheet.gameSystem != nullptr && !name.empty()
               ? findGameSystemCategory(*sheet.gameSystem, name, true)
               : nullptr;
}

// The bonus the item's value variable carries; 0 without one.
double itemBonus(const ItemRecord& item) {
    double bonus = 0.0;
    if (item.valueVariable == nullptr || getSymbolBonus(item.valueVariable, bonus) != 0)
        return 0.0;
    return bonus;
}

double shownValue(const ItemRecord& item) {
    if (item.value.isInteger())
        return item.value.integer();
    return item.value.isReal() ? item.value.real() : 0.0;
}

// An item whose value variable carries a bonus keeps the value it shows.
ItemText levelTextToCopy(const ItemRecord& oldItem) {
    if (itemBonus(oldItem) == 0.0)
        return oldItem.levelText;
    char text[64];
    std::snprintf(text, sizeof text, "%f", shownValue(oldItem));
    return ItemText(std::string(text));
}

// Notes a copy that took the value its original showed as its level.
void noteShownLevel(ItemRecord& copy, SheetListRecord* list, const ItemRecord& oldItem) {
    if (activeIndexes == nullptr)
        return;
    // A record left behind at this address is gone.
    activeIndexes->shownLevels.erase(&copy);
    const double bonus = itemBonus(oldItem);
    if (oldItem.isSublist() || bonus == 0.0)
        return;
    activeIndexes->shownLevels.emplace(
        &copy, ShownLevel{list, shownValue(oldItem), bonus, oldItem.levelText});
}

std::unique_ptr<ItemRecord> newRecordFor(CharacterSheet& newSheet, DataSheetCategory* category,
                                         ItemRecord& oldItem) {
    ItemRecord* master = findMasterItem(newSheet, category, oldItem);
    if (!oldItem.isSublist()) {
        ItemText level = levelTextToCopy(oldItem);
        std::unique_ptr<ItemRecord> copy;
        if (master != nullptr) {
            if (hasText(master->levelText) && !hasText(level))
                level = master->levelText;
            copy = copyItem(*master, oldItem.name, level);
        } else {
            copy = copyItem(oldItem, oldItem.name, level);
        }
        if (copy && hasText(oldItem.extras().sourceCategory))
            copy->editExtras().sourceCategory = oldItem.extras().sourceCategory;
        return copy;
    }
    std::unique_ptr<ItemRecord> copy;
    if (master != nullptr && master->hasFlag(kItemAddAsList)) {
        copy = copyItem(*master, oldItem.name, oldItem.levelText);
        if (copy) {
            copy->kind = kItemKindSublist;
            copy->cost = oldItem.cost;
        }
    } else {
        copy = copySublist(oldItem, false);
    }
    if (copy)
        copy->flags = (copy->flags & ~kItemOpen) | (oldItem.flags & kItemOpen);
    return copy;
}

void copyFlag(ItemRecord& to, const ItemRecord& from, ItemFlag flag) {
    to.flags = (to.flags & ~flag) | (from.flags & flag);
}

void copyFlag2(ItemRecord& to, const ItemRecord& from, ItemFlag2 flag) {
    to.flags2 = (to.flags2 & ~flag) | (from.flags2 & flag);
}

// What the user chose on the old item that the master does not know.
void takeOldItemsChoices(CharacterSheet& newSheet, ItemRecord& copy, const ItemRecord& oldItem) {
    copyFlag(copy, oldItem, kItemUseDefault);
    copyFlag2(copy, oldItem, kItem2DefBased);
    copyFlag(copy, oldItem, kItemAutoAdded);
    copyFlag(copy, oldItem, kItemExcluded);
    copyFlag(copy, oldItem, kItemUniqueVar);
    copy.editExtras().autoId = oldItem.extras().autoId;
    copy.editExtras().autoParent = oldItem.extras().autoParent;
    // The counter is the next id to give: an id equal to it is taken too.
    if (oldItem.extras().autoId >= newSheet.autoId && oldItem.extras().autoId != 0)
        newSheet.autoId = oldItem.extras().autoId + 1;
    copy.editExtras().dialogWidth = oldItem.extras().dialogWidth;
    copy.editExtras().dialogHeight = oldItem.extras().dialogHeight;
    if (oldItem.hasFlag2(kItem2NoPrereq))
        copy.flags2 |= kItem2NoPrereq;
    if (oldItem.value.isInteger())
        copy.value = ExprValue(static_cast<double>(oldItem.value.integer()));
    else if (oldItem.value.isReal())
        copy.value = ExprValue(oldItem.value.real());
    if (oldItem.hasFlag(kItemUniqueVar) && hasText(oldItem.varName))
        copy.varName = oldItem.varName;
    if (hasText(oldItem.requirement) && !hasText(copy.requirement))
        copy.requirement = oldItem.requirement;
    if (hasText(oldItem.notes))
        copy.notes = oldItem.notes;
    if (hasText(oldItem.extras().alias))
        copy.editExtras().alias = oldItem.extras().alias;
    if (hasText(oldItem.category) && !hasText(copy.category))
        copy.category = oldItem.category;
    if (oldItem.hasFlag(kItemKeepCost) || copy.hasFlag(kItemKeepCost)) {
        copy.cost = oldItem.cost;
        copy.flags |= kItemKeepCost;
    }
}

// The options go on before the copy joins its list, so that it is
// evaluated once with all of them.
bool copyOptionsOf(CharacterSheet& oldSheet, CharacterSheet& newSheet, ItemRecord& oldItem,
                   ItemRecord& copy) {
    for (const OptionRecord* option = oldItem.extras().options.get(); option;
         option = option->next.get())
        if (!copyOption(oldSheet, newSheet, oldItem, copy, *option, false))
            return false;
    return true;
}

// Copies the old chain with an explicit stack: each entry is an old chain
// still to copy under its new parent.
//
// Linking appends at the end of a chain, found by a walk from its head: a
// level keeps its copies in a chain of its own meanwhile, so that the walk
// meets one record, and gives them back after the chain's other records
// when it ends, however the copy ends.
class PendingChain {
  public:
    PendingChain(ItemRecord* oldFirst, std::unique_ptr<ItemRecord>& chain, ItemRecord* newParent,
                 int depth, bool holdCopies)
        : oldItem(oldFirst), newParent(newParent), depth(depth), chain_(chain),
          holdCopies_(holdCopies) {
        if (holdCopies_)
            others_ = std::move(chain_);
    }
    ~PendingChain() {
        if (!holdCopies_)
            return;
        std::unique_ptr<ItemRecord>* end = &others_;
        while (*end)
            end = &(*end)->next;
        *end = std::move(copies_);
        chain_ = std::move(others_);
        // It was totalled with its children one at a time.
        if (newParent != nullptr)
            computeSublistTotal(*newParent);
    }
    PendingChain(const PendingChain&) = delete;
    PendingChain& operator=(const PendingChain&) = delete;

    // The copy just linked, alone in the chain, joins the level's copies.
    void keepLinkedCopy() {
        if (!holdCopies_)
            return;
        *tail_ = std::move(chain_);
        tail_ = &(*tail_)->next;
    }

    ItemRecord* oldItem;
    ItemRecord* const newParent;
    const int depth;

  private:
    std::unique_ptr<ItemRecord>& chain_;
    const bool holdCopies_;
    std::unique_ptr<ItemRecord> others_;
    std::unique_ptr<ItemRecord> copies_;
    std::unique_ptr<ItemRecord>* tail_ = &copies_;
};

ItemRecord* copyOneItem(DataSheetCategory* category, CharacterSheet& newSheet,
                        SheetListRecord* newList, ItemListBox* listBox, CharacterSheet& oldSheet,
                        ItemRecord& oldItem, ItemRecord* parent, int depth) {
    if (depth >= kMaxItemDepth) {
        showMessage("Items nested too deeply to copy: %s", textOrEmpty(oldItem.name).c_str());
        return nullptr;
    }
    std::unique_ptr<ItemRecord> copy = newRecordFor(newSheet, category, oldItem);
    if (!copy)
        return nullptr;
    ItemRecord& record = *copy;
    record.next.reset();
    record.firstChild.reset();
    record.valueVariable = nullptr;
    record.costVariable = nullptr;
    record.line = -1;
    record.listBox = nullptr;
    takeOldItemsChoices(newSheet, record, oldItem);
    if (!copyOptionsOf(oldSheet, newSheet, oldItem, record))
        return nullptr;
    if (!addItemToList(newSheet, newList, parent == nullptr ? listBox : nullptr, copy, parent,
                       nullptr, false))
        return nullptr;
    noteShownLevel(record, newList, oldItem);
    scriptRunState().lastItemAdded = &record;
    scriptRunState().convertedItems.insert(&oldItem);
    return &record;
}

// Same-named items the template placed already give way to the old ones.
bool removeTemplateDuplicates(CharacterSheet& newSheet, SheetListRecord* newList,
                              std::unique_ptr<ItemRecord>& newChain, ItemRecord* oldChain) {
    std::unordered_set<std::string, TextNoCaseHash, TextNoCaseEqual> oldNames;
    for (ItemRecord* item = oldChain; item; item = item->next.get()) {
        oldNames.insert(textOrEmpty(item->name));
        if (hasText(item->extras().sourceName))
            oldNames.insert(*item->extras().sourceName);
    }
    ItemRecord* item = newChain.get();
    while (item != nullptr) {
        ItemRecord* next = item->next.get();
        if (oldNames.count(textOrEmpty(item->name))) {
            if (activeIndexes != nullptr)
                activeIndexes->shownLevels.erase(item);
            if (!deleteListItem(newSheet, newList, *item, nullptr, false, false))
                return false;
        }
        item = next;
    }
    return true;
}

bool isSheetList(const CharacterSheet& sheet, const SheetListRecord* list) {
    const std::less<const SheetListRecord*> before;
    return !before(list, sheet.lists.data()) && before(list, sheet.lists.data() + kMaxSheetLists);
}

std::unique_ptr<ItemRecord>& chainUnder(SheetListRecord* list, ItemRecord* parent) {
    return parent != nullptr ? parent->firstChild : list->firstItem;
}

} // namespace

ItemRecord* findMasterItem(CharacterSheet& newSheet, DataSheetCategory* category,
                           ItemRecord& oldItem) {
    if (oldItem.hasFlag(kItemGeneric))
        return &oldItem;
    if (hasText(oldItem.extras().sourceCategory))
        category = masterCategory(newSheet, *oldItem.extras().sourceCategory);
    if (category == nullptr)
        return nullptr;
    if (activeIndexes != nullptr)
        return findIndexedMaster(activeIndexes->of(*category), oldItem);
    return findSearchedMaster(*category, oldItem);
}

ItemRecord* copyItemToSheet(DataSheetCategory* category, CharacterSheet& newSheet,
                            SheetListRecord* newList, ItemListBox* listBox,
                            CharacterSheet& oldSheet, ItemRecord& oldItem, ItemRecord* parent,
                            int depth, bool recurse) {
    MasterIndexScope indexes;
    ItemRecord* copy =
        copyOneItem(category, newSheet, newList, listBox, oldSheet, oldItem, parent, depth);
    if (copy == nullptr)
        return nullptr;
    if (recurse && oldItem.isSublist() && oldItem.firstChild &&
        !copyItemChain(category, newSheet, newList, nullptr, oldSheet, oldItem.firstChild.get(),
                       copy, depth + 1))
        return nullptr;
    indexes.settleShownLevels(newSheet);
    return copy;
}

int copyItemChain(DataSheetCategory* category, CharacterSheet& newSheet, SheetListRecord* newList,
                  ItemListBox* listBox, CharacterSheet& oldSheet, ItemRecord* oldChain,
                  ItemRecord* parent, int depth) {
    if (newList == nullptr && parent == nullptr)
        return 0;
    MasterIndexScope indexes;
    if (!removeTemplateDuplicates(newSheet, newList, chainUnder(newList, parent), oldChain))
        return 0;
    if (listBox != nullptr && listBox->count() > 0)
        listBox->select(listBox->count() - 1);
    // A list box links at its selected line instead.
    const bool holdTopCopies = listBox == nullptr || parent != nullptr;
    std::deque<PendingChain> pending;
    pending.emplace_back(oldChain, chainUnder(newList, parent), parent, depth, holdTopCopies);
    while (!pending.empty()) {
        PendingChain& top = pending.back();
        if (top.oldItem == nullptr) {
            pending.pop_back();
            continue;
        }
        ItemRecord& oldItem = *top.oldItem;
        ItemRecord* const newParent = top.newParent;
        const int itemDepth = top.depth;
        top.oldItem = oldItem.next.get();
        ItemRecord* copy = copyOneItem(category, newSheet, newList, listBox, oldSheet, oldItem,
                                       newParent, itemDepth);
        if (copy == nullptr)
            return 0;
        top.keepLinkedCopy();
        if (oldItem.isSublist() && oldItem.firstChild)
            pending.emplace_back(oldItem.firstChild.get(), copy->firstChild, copy, itemDepth + 1,
                                 true);
    }
    indexes.settleShownLevels(newSheet);
    return 1;
}

int copySheetListItems(CharacterSheet& newSheet, CharacterSheet& oldSheet) {
    MasterIndexScope indexes;
    for (int i = 0; i < oldSheet.listCount && i < kMaxSheetLists; ++i) {
        SheetListRecord& oldList = oldSheet.lists[static_cast<std::size_t>(i)];
        SheetListRecord* newList = findListByName(&newSheet, oldList.name);
        DataSheetCategory* category = nullptr;
        if (newList != nullptr) {
            // A list window has a place; a dialog's list box does not.
            if (isSheetList(newSheet, newList)) {
                newList->x = oldList.x;
                newList->y = oldList.y;
                keepWindowOpenFlag(newList->flags, oldList.flags, kListWindowOpen);
            }
            newList->width = oldList.width;
            newList->height = oldList.height;
            category = masterCategory(newSheet, newList->category);
        } else {
            if (newSheet.listCount == 0) {
                showMessage("No lists in destination character sheet.");
                return 0;
            }
            newList = &newSheet.lists[0];
            showNotice("Can't find list named %s in new character sheet.\r\nAdding items to %s "
                       "instead.",
                       oldList.name.c_str(), newList->name.c_str());
            category = masterCategory(newSheet, oldList.category);
        }
        ItemListBox* listBox =
            newSheet.view != nullptr ? newSheet.view->listBoxOfList(*newList, false) : nullptr;
        if (!copyItemChain(category, newSheet, newList, listBox, oldSheet, oldList.firstItem.get(),
                           nullptr, 0))
            return 0;
        computeListTotal(newSheet, *newList);
    }
    indexes.settleShownLevels(newSheet);
    return 1;
}

bool isItemConverted(const ItemRecord& item) {
    return scriptRunState().convertedItems.count(&item) != 0;
}

int countUnconvertedItems(CharacterSheet& sheet, bool reset) {
    ScriptRunState& state = scriptRunState();
    int count = 0;
    forEachSheetList(sheet, [&](SheetListRecord& list) {
        walkItemTree(list.firstItem.get(), [&](ItemRecord& item) {
            for (const OptionRecord* option = item.extras().options.get(); option;
                 option = option->next.get())
                state.convertedOptions.erase(option);
            if (item.isSublist())
                return WalkStep::kOn;
            if (!state.convertedItems.count(&item))
                ++count;
            else if (reset)
                state.convertedItems.erase(&item);
            return WalkStep::kOn;
        });
    });
    return count;
}
