/*
 * Links records into the tree of a sheet's lists and takes them out again, keeping chains,
 * effects, dependants and list box lines in step. A record is owned by the unique_ptr before it:
 * the list's or parent's head, or the previous record's next. Adding places the record, evaluates
 * its level and may then run the automatic items it brings along. Deleting detaches it first,
 * takes back its effects, re-evaluates what depended on it and only then removes its line.
 * Automatic items go in two passes over the whole sheet, with a guard shared by all nested
 * deletions.
 */
#include "valuation/item_tree.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "expr/expr_eval.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_nesting.h"
#include "itemtree/item_visitor.h"
#include "sheet/character_sheet.h"
#include "valuation/adjustments.h"
#include "valuation/category_bonus.h"
#include "valuation/chain_batch.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Null until setAutomaticItemsRunner is called; addItemToList then reports an internal error for
// an item that needs it.
AutomaticItemsRunner automaticItemsRunner = nullptr;

// Non-zero while automatic items are being removed: the deletions that the
// removal makes must not start removals of their own.
int removalGuard = 0;

// Finds the head of the chain the item should be in. The parent wins, then the item's own list,
// and the caller's list is the fallback for a record that carries neither. Null when there is
// none.
std::unique_ptr<ItemRecord>* chainHolding(SheetListRecord* list, ItemRecord& item) {
    if (item.parent)
        return &item.parent->firstChild;
    SheetListRecord* owner = item.list ? item.list : list;
    return owner ? &owner->firstItem : nullptr;
}

// Takes the record out of the chain and renumbers the records after it;
// false when the chain does not hold it.
bool detachFromChain(std::unique_ptr<ItemRecord>& head, ItemRecord& item,
                     std::unique_ptr<ItemRecord>& detached) {
    const ChainPlace place = findInChain(head, item);
    if (!place.slot)
        return false;
    // The record must be moved out before its successor moves into the slot. Assigning the
    // successor first would destroy the record that is being detached.
    detached = std::move(*place.slot);
    *place.slot = std::move(detached->next);
    chainRecordLeft(head, place, *detached);
    listChainChanged(head);
    return true;
}

// Links the record after previous (first when none) in the chain from head.
void linkAfter(std::unique_ptr<ItemRecord>& head, ItemRecord* previous,
               std::unique_ptr<ItemRecord> item) {
    // The new record takes over the old successor before it enters the slot: putting B after A in
    // A, C first gives B the rest from C on, then A gets B. The other order would lose C.
    std::unique_ptr<ItemRecord>& slot = previous ? previous->next : head;
    item->next = std::move(slot);
    slot = std::move(item);
    chainRecordJoined(head, previous, *slot);
    listChainChanged(head);
}

// Children of a sublist that moved or was linked follow it.
void reattachChildren(CharacterSheet& sheet, ItemRecord& sublist) {
    // Sets depth, parent and sheet all the way down, since each level derives its depth from the
    // one above: a sublist at depth 2 gives its children 3 and their children 4.
    for (ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get()) {
        child->depth = sublist.depth + 1;
        child->parent = &sublist;
        // Only records at list level carry a list pointer; nested ones reach it by climbing their
        // parents, and a stale pointer here would end that climb at the wrong list.
        child->list = nullptr;
        child->sheet = &sheet;
        if (child->isSublist())
            reattachChildren(sheet, *child);
    }
}

// Pass 0 marks and pass 1 deletes. Marking sets autoParent to -1 on records generated by autoId,
// then does the same for what those records generated. If an item with autoId 7 made a record with
// autoId 9, records with autoParent 7 and 9 are both marked. Pass 1 ignores autoId and deletes
// whatever carries the mark.
int removeInChain(CharacterSheet& sheet, SheetListRecord& list, ItemRecord* first, int32_t autoId,
                  int pass) {
    for (ItemRecord* record = first; record;) {
        // Read before anything else, because pass 1 may destroy the record.
        ItemRecord* next = record->next.get();
        // Children go first, so a marked child is handled before its sublist can be deleted along
        // with it.
        if (record->isSublist() &&
            !removeInChain(sheet, list, record->firstChild.get(), autoId, pass))
            return 0;
        if (pass == 0) {
            if (record->extras().autoParent == autoId) {
                // The mark is set before descending, so a record that names its own autoId,
                // directly or in a circle, no longer matches and the recursion ends.
                record->editExtras().autoParent = -1;
                if (record->extras().autoId != 0)
                    removeAutomaticItems(sheet, *record, 0);
            }
        } else if (record->extras().autoParent == -1 &&
                   !deleteListItem(sheet, &list, *record, nullptr, true, true)) {
            return 0;
        }
        record = next;
    }
    return 1;
}

} // namespace

void setAutomaticItemsRunner(AutomaticItemsRunner runner) {
    automaticItemsRunner = runner;
}

// Climbs from the item itself to the nearest record with a list pointer, and gives the first
// record of that list. Null when no record on the way has one.
ItemRecord* firstItemOfItemList(ItemRecord& item) {
    ItemRecord* record = &item;
    while (record && !record->list)
        record = record->parent;
    return record ? record->list->firstItem.get() : nullptr;
}

// Starts at the parent, unlike firstItemOfItemList, so an item at list level gives null even when
// its own list is set; applyItemEffects checks item.list first for that reason.
SheetListRecord* listOfItem(ItemRecord& item) {
    ItemRecord* record = item.parent;
    while (record && !record->list)
        record = record->parent;
    return record ? record->list : nullptr;
}

// Position 0 puts the item first and 2 puts it after the second record. A position past the end
// appends, which is how addItemToList uses INT_MAX; a negative one acts like 0.
void insertItemAtPosition(std::unique_ptr<ItemRecord>& chain, int position,
                          std::unique_ptr<ItemRecord> item) {
    ItemRecord* previous = nullptr;
    for (ItemRecord* record = chain.get(); record && position > 0; record = record->next.get()) {
        previous = record;
        --position;
    }
    linkAfter(chain, previous, std::move(item));
}

void applyItemEffects(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item, bool adding,
                      const ExprValue& value, double totalCost, bool quiet) {
    // The flag is saved and put back, not just cleared, so a caller that had already set it keeps
    // it.
    const uint32_t quietBefore = item.flags & kItemQuiet;
    if (quiet)
        item.flags |= kItemQuiet;
    // Both steps receive adding, so the same function applies effects and takes them back; an item
    // added and removed must pass through the same two steps.
    applyItemAdjustments(item, adding, value, totalCost, false);
    // A top-level item has no listed ancestor: its own list holds its bonuses.
    SheetListRecord* bonusList = list ? list : item.list ? item.list : listOfItem(item);
    if (bonusList && !bonusList->categoryBonuses.empty())
        applyListBonusesToItem(sheet, *bonusList, item, adding);
    if (quiet)
        item.flags = (item.flags & ~kItemQuiet) | quietBefore;
}

// Takes back the effects of the whole subtree. Each child is given a null list, so its list is
// found by climbing parent links, which detaching the sublist leaves in place.
void removeChildEffects(CharacterSheet& sheet, ItemRecord& sublist) {
    for (ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get()) {
        // A copy, because the effects are passed the value by reference and would otherwise see
        // any change made to the record meanwhile.
        const ExprValue value = child->value;
        applyItemEffects(sheet, nullptr, *child, false, value, child->totalCost, false);
        if (child->isSublist())
            removeChildEffects(sheet, *child);
    }
}

// Runs one pass over all lists of the sheet. Callers run pass 0 to its end before pass 1, since
// generated items may lie in other lists than their source.
int removeAutomaticItems(CharacterSheet& sheet, const ItemRecord& item, int pass) {
    if (pass != 0 && pass != 1) {
        showMessage("Unknown action deleting automatic items: %d", pass);
        return 0;
    }
    const int32_t autoId = item.extras().autoId;
    int result = 1;
    forEachSheetList(sheet, [&](SheetListRecord& list) {
        // The walk over the lists cannot be broken off from here, so after a failure the remaining
        // lists are skipped one by one.
        if (result)
            result = removeInChain(sheet, list, list.firstItem.get(), autoId, pass);
    });
    return result;
}

// On return, detached tells whether the record left the tree. A result of 0 with detached empty
// means no chain held it; 0 with detached set means it is out but removing its automatic items
// failed.
int unlinkItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item, bool runRemoval,
               bool runRemoval2, std::unique_ptr<ItemRecord>& detached) {
    std::unique_ptr<ItemRecord>* chain = chainHolding(list, item);
    if (!chain || !detachFromChain(*chain, item, detached))
        return 0;
    forgetDependantCandidate(item);
    // The callbacks are cleared before the effects are undone, so that changes to the variables no
    // longer call back for an item on its way out.
    if (item.costVariable)
        setChangeCallback(item.costVariable, nullptr, nullptr);
    if (item.valueVariable)
        setChangeCallback(item.valueVariable, nullptr, nullptr);
    const ExprValue value = item.value;
    applyItemEffects(sheet, list, item, false, value, item.totalCost, false);
    if (item.isSublist())
        removeChildEffects(sheet, item);
    releaseItemSymbols(sheet, item);
    // Comes after the symbols are released, so dependants are evaluated without the item. The
    // first record can still be found because the item keeps its parent and list pointers.
    reEvaluateDependants(sheet, list, firstItemOfItemList(item), item);

    // Automatic items are removed only if both arguments allow it, the item has an autoId and it
    // carries the flag asking for it.
    if (!runRemoval || !runRemoval2 || item.extras().autoId == 0 ||
        !item.hasFlag2(kItem2DeleteAuto))
        return 1;
    // Inside a running removal the outer passes already deal with the marked items, so this counts
    // as success.
    if (removalGuard > 0)
        return 1;
    removalGuard = 1;
    const int marked = removeAutomaticItems(sheet, item, 0);
    const int deleted = removeAutomaticItems(sheet, item, 1);
    removalGuard = 0;
    return marked && deleted;
}

// Destroys the record on return if it was detached, even when the result is 0 because of its
// automatic items. The caller must not use item afterwards.
int unlinkItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item, bool runRemoval,
               bool runRemoval2) {
    std::unique_ptr<ItemRecord> detached;
    return unlinkItem(sheet, list, item, runRemoval, runRemoval2, detached);
}

int deleteListItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                   std::unique_ptr<ItemRecord>* holder, bool runRemoval, bool runRemoval2,
                   const char* failure) {
    ItemListBox* listBox = shownListBox(item);
    // Just one line is deleted further down and positions shift by one, so an open sublist has to
    // be closed first.
    if (listBox && item.isSublist() && item.hasFlag(kItemOpen))
        toggleSublistOpen(*listBox, item.line, item, ItemOfferTest(), {});
    else if (!listBox && item.isSublist())
        closeSublistHiddenByRefill(item);

    std::unique_ptr<ItemRecord> detached;
    const int unlinked = unlinkItem(sheet, list, item, runRemoval, runRemoval2, detached);
    // Tests detached rather than the result, since a record that has left the tree still needs its
    // line removed.
    if (!detached) {
        showMessage("%s", failure);
        return 0;
    }
    updateListTotals(*detached);
    // Once out of the tree the record must not stay behind as a line's data,
    // even when removing its automatic items failed.
    if (listBox) {
        // Kept in a local variable because the same number serves several steps while the
        // positions are being shifted.
        const int line = detached->line;
        listBox->setItemData(line, nullptr);
        listBox->deleteLine(line);
        shiftListBoxPositions(*listBox, line, -1);
        const int count = listBox->count();
        if (count > 0)
            listBox->select(std::min(line, count - 1));
    }
    detached->line = -1;
    detached->listBox = nullptr;
    // Without a holder the record is destroyed at return. With one, the caller owns it even if 0
    // is returned below.
    if (holder)
        *holder = std::move(detached);
    if (!unlinked) {
        showMessage("%s", failure);
        return 0;
    }
    return 1;
}

// Shows and evaluates a record that is already linked, so a result of 0 leaves it in its chain
// without a line.
int addItemLine(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox, int line,
                ItemRecord& item, bool evaluate) {
    if (listBox) {
        const int added = listBox->insertLine(line, item);
        if (added == kListBoxNoSpace) {
            showMessage("No space to add item");
            return 0;
        }
        if (added < 0) {
            showMessage("Error adding item");
            return 0;
        }
        // The box may place the line elsewhere than asked, so its answer is used from here on.
        line = added;
        listBox->setItemData(line, &item);
        item.line = line;
        item.listBox = listBox;
        shiftListBoxPositions(*listBox, line + 1, 1);
    }
    if (evaluate) {
        // A copy, so the text stays intact should the record's level text change during the
        // evaluation.
        const std::string level = textOrEmpty(item.levelText);
        item.flags |= kItemQuiet;
        setItemValue(sheet, list, item, level, true, false);
        // Quiet is cleared outright here, not restored. It goes before the recheck, which
        // therefore runs without it.
        item.flags &= ~(kItemQuiet | kItemNearestLevel);
        if (item.costVariable && hasText(item.extras().checkExp))
            recheckItem(item.costVariable, item);
    }
    if (listBox)
        listBox->select(line);
    return 1;
}

namespace {

// Links the record after previous, as the first child of previous when that
// is an open sublist, first in the list without previous. 1, or 0 for a
// record that would nest too deep.
int linkAfterRecord(CharacterSheet& sheet, SheetListRecord& list, ItemRecord* previous,
                    std::unique_ptr<ItemRecord>& item) {
    // Taken before the pointer is moved, because item is empty once the record is linked.
    ItemRecord& record = *item;
    record.sheet = &sheet;
    std::unique_ptr<ItemRecord>* chain = &list.firstItem;
    ItemRecord* before = nullptr;
    bool inChain = true;
    if (previous) {
        // An open sublist receives the record as its first child, matching the line right below
        // it; a closed one gets it as a sibling.
        if (previous->isSublist() && previous->hasFlag(kItemOpen)) {
            record.depth = previous->depth + 1;
            record.parent = previous;
            record.list = nullptr;
            chain = &previous->firstChild;
        } else {
            record.parent = previous->parent;
            record.list = previous->list;
            record.listBox = listBoxUnlessRefilling(previous->listBox);
            record.depth = previous->depth;
            before = previous;
            if (previous->parent)
                chain = &previous->parent->firstChild;
            else if (previous->list)
                chain = &previous->list->firstItem;
            else
                inChain = false;
        }
    } else {
        record.depth = 0;
        record.parent = nullptr;
        record.list = &list;
    }
    // Must come before linking: on failure item still owns the record and no chain has changed.
    if (!checkItemNesting(record, record.depth))
        return 0;
    // A previous record with neither parent nor list does not say which chain it is in, so the
    // record is placed in the given list by counting previous's position.
    if (inChain)
        linkAfter(*chain, before, std::move(item));
    else
        insertItemAtPosition(*chain, chainIndex(*previous) + 1, std::move(item));
    if (record.isSublist())
        reattachChildren(sheet, record);
    return 1;
}

} // namespace

// A result of 0 with item still set means nothing was linked; with item empty, the record is in
// the chain and only showing it failed.
int linkItemAtListBoxPosition(CharacterSheet& sheet, SheetListRecord& list, ItemListBox& listBox,
                              int& line, std::unique_ptr<ItemRecord>& item) {
    ItemRecord& record = *item;
    const int current = listBox.count() == 0 ? -1 : listBox.currentLine();
    // An empty box over a list with records means the two disagree, and no position could be
    // trusted.
    if (listBox.count() == 0 && list.firstItem) {
        showMessage("List Inconsistency: %s", textOrEmpty(record.name).c_str());
        return 0;
    }
    ItemRecord* previous = nullptr;
    if (current >= 0) {
        previous = listBox.itemData(current);
        if (!previous) {
            showMessage("Internal error in insert element: %s", textOrEmpty(record.name).c_str());
            return 0;
        }
    }
    line = current >= 0 ? current + 1 : 0;
    if (!linkAfterRecord(sheet, list, previous, item))
        return 0;
    return addItemLine(sheet, &list, &listBox, line, record, true);
}

int linkItemAfter(CharacterSheet& sheet, SheetListRecord& list, ItemRecord* previous,
                  std::unique_ptr<ItemRecord>& item) {
    ItemRecord& record = *item;
    if (!linkAfterRecord(sheet, list, previous, item))
        return 0;
    return addItemLine(sheet, &list, nullptr, -1, record, true);
}

int addItemToList(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                  std::unique_ptr<ItemRecord>& item, ItemRecord* parent,
                  const AddingChainEntry* addingChain, bool withAutomaticItems) {
    ItemRecord* record = item.get();
    if (!record)
        return 0;
    if (record->hasFlag(kItemAddAsList))
        record->kind = kItemKindSublist;

    if (listBox) {
        if (!list) {
            showMessage("List inconsistency: list window null");
            return 0;
        }
        int line = listBox->currentLine();
        // Opened before linking, because linkAfterRecord nests whatever is linked right after an
        // open sublist inside it.
        if (record->isSublist() && hasText(record->extras().autoItems))
            record->flags |= kItemOpen;
        if (!linkItemAtListBoxPosition(sheet, *list, *listBox, line, item))
            return 0;
    } else {
        record->sheet = &sheet;
        record->parent = parent;
        if (!parent && !list) {
            showMessage("List inconsistency: list window null");
            return 0;
        }
        record->list = parent ? nullptr : list;
        // Any variable pointers the record arrives with are dropped before its cost and value are
        // worked out here.
        record->valueVariable = nullptr;
        record->costVariable = nullptr;
        record->depth = parent ? parent->depth + 1 : 0;
        if (!checkItemNesting(*record, record->depth))
            return 0;
        insertItemAtPosition(parent ? parent->firstChild : list->firstItem, INT_MAX,
                             std::move(item));
        computeItemModifiers(*record);
        computeTotalCost(*record);
        const uint32_t quietBefore = record->flags & kItemQuiet;
        record->flags |= kItemQuiet;
        const std::string level = textOrEmpty(record->levelText);
        setItemValue(sheet, list, *record, level, false, false);
        record->flags = (record->flags & ~kItemQuiet) | quietBefore;
    }

    // baseLevel changes only if the level text evaluates to a number; forceDouble lets an integer
    // such as 3 count as 3.0.
    if (record->levelText) {
        ExprValue level;
        if (evaluateForItem(sheet.symbols.get(), record, nullptr, *record->levelText, level) == 0) {
            forceDouble(level);
            if (level.isReal())
                record->baseLevel = level.real();
        }
    }
    // Follows the items whose automatic items led here. If A adds B and B adds A again to the same
    // list, the second A matches by name, without case, and the chain stops before its own
    // automatic items run. That second record is already linked by then.
    for (const AddingChainEntry* entry = addingChain; entry; entry = entry->previous) {
        if (entry->list == list && equalTextNoCase(entry->name, textOrEmpty(record->name))) {
            showMessage("Item '%s' recursively added", textOrEmpty(record->name).c_str());
            return 0;
        }
    }
    if (record->isSublist())
        reattachChildren(sheet, *record);
    if (!withAutomaticItems || !hasText(record->extras().autoItems) || skipsAdjustments(*record))
        return 1;
    if (!automaticItemsRunner) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Edit", __LINE__);
        return 0;
    }
    return automaticItemsRunner(sheet, list, listBox, *record, parent, addingChain);
}
