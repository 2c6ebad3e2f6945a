/*
 * Carries out a drop in two phases: first the questions and refusals, which change no list, then
 * the transfer. The selected records are taken from the source one at a time and linked one after
 * another behind an anchor record; associated items follow to their own lists only when every
 * selected record was placed. A Drop value carries the two sides, the set and the message owner
 * through all the helpers. Totals, selection and modified marks are brought up to date at the end,
 * also after a transfer that stopped halfway.
 */
#include "items/item_drop.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "items/item_clipboard.h"
#include "items/list_command_support.h"
#include "items/list_insertion.h"
#include "itemtree/item_list_box.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/item_tree.h"
#include "valuation/list_totals.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Borrows everything it refers to, so it must not outlive the dropItemsOnSheet call that builds
// it.
struct Drop {
    bool copy;
    const DropSide& source;
    const DropSide& destination;
    ItemTransferSet& set;
    const void* owner;

    // Compares addresses, not contents: two open sheets with the same data still count as two.
    bool betweenSheets() const { return &source.sheet != &destination.sheet; }
};

// At most one question is asked: when the game systems differ, the levels are not compared any
// more. Any answer other than Yes, No included, gives up the drop.
bool dropAnyway(const Drop& drop) {
    const CharacterSheet& from = drop.source.sheet;
    const CharacterSheet& to = drop.destination.sheet;
    const unsigned type = kMessageYesNoCancel | kMessageQuestion;
    if (!equalTextNoCase(from.gameSystemName, to.gameSystemName))
        return showMessageCaption(drop.owner, "Different Game System", type,
                                  "The source character sheet uses the %s game system, but the "
                                  "destination character sheet uses the %s game system.\r\n\r\n"
                                  "Do you wish to drop the items anyway?",
                                  from.gameSystemName.c_str(),
                                  to.gameSystemName.c_str()) == kAnswerYes;
    if (from.level != to.level)
        return showMessageCaption(drop.owner, "Different Game System Level", type,
                                  "The source character sheet is at level %d, but the destination "
                                  "character sheet is at level %d.\r\n\r\nDo you wish to drop "
                                  "the items anyway?",
                                  static_cast<int>(from.level),
                                  static_cast<int>(to.level)) == kAnswerYes;
    return true;
}

// Associated items go along only between sheets, and only when wanted.
bool decideAboutAssociatedItems(const Drop& drop) {
    // The associated items are removed from the set here, before the capacity check, so that check
    // and the transfer both see only what will really go along.
    if (!drop.betweenSheets() || !hasAssociatedItems(drop.set)) {
        dropAssociatedItems(drop.set);
        return true;
    }
    const unsigned type = kMessageYesNoCancel | kMessageQuestion;
    const int answer =
        drop.copy
            ? showMessageCaption(drop.owner, "Copy Associated Items?", type,
                                 "Do you wish to copy the associated items as well?\r\n\r\nClick "
                                 "Yes to copy the associated items into the same lists as in the "
                                 "original character sheet. Click No to skip copying.")
            : showMessageCaption(drop.owner, "Move Associated Items?", type,
                                 "Do you wish to move the associated items as well?\r\n\r\nClick "
                                 "Yes to move the associated items into the same lists as in the "
                                 "original character sheet. Click No to leave the items in the "
                                 "original character sheet.");
    // Cancel, or no answer at all, gives up the whole drop; No goes on with the selected items
    // alone.
    if (answer == kAnswerCancel || answer == kAnswerNone)
        return false;
    if (answer != kAnswerYes)
        dropAssociatedItems(drop.set);
    return true;
}

// Has to follow the decision about associated items, since those still in the set count towards
// the capacity of their lists.
bool fitsCapacity(const Drop& drop) {
    SheetListRecord* overflowing = nullptr;
    if (checkTransferCapacity(drop.set, drop.destination.sheet, drop.destination.list, overflowing))
        return true;
    showMessageCaption(drop.owner, "Cannot Drop Items", kMessageExclamation,
                       "The items may not be dropped here because the capacity of the %s list "
                       "would be exceeded.",
                       overflowing->name.c_str());
    return false;
}

// Climbs the parent links from the item up to the top level; the item itself counts as a match.
bool isAncestorOrSelf(const ItemRecord& ancestor, const ItemRecord* item) {
    for (; item; item = item->parent)
        if (item == &ancestor)
            return true;
    return false;
}

// The record the drop goes after; null at the top. False after a message.
bool findAnchor(const Drop& drop, int dropLine, ItemRecord*& anchor) {
    anchor = nullptr;
    ItemListBox* listBox = drop.destination.listBox;
    // No line, no list box or an empty one is a valid drop at the top, so the anchor stays null
    // and the result is still true.
    if (dropLine < 0 || !listBox || listBox->count() == 0)
        return true;
    anchor = listBox->itemData(dropLine);
    if (!anchor) {
        showMessage("Can't obtain item for item list insertion");
        return false;
    }
    // Taking a sublist out would take an anchor inside it along, leaving no place to insert after.
    // The test covers copies as well, and the sublist's own line counts as inside it.
    for (const TransferItem& entry : drop.set.selected) {
        if (entry.item->isSublist() && isAncestorOrSelf(*entry.item, anchor)) {
            showMessageCaption(drop.owner, "Drop Not Allowed", kMessageExclamation,
                               "The sublist %s may not be dropped into itself or one of its "
                               "children.",
                               textOrEmpty(entry.item->name).c_str());
            return false;
        }
    }
    return true;
}

// The record leaves the source: a copy of it, or the record itself taken out
// of its list. None after a message.
std::unique_ptr<ItemRecord> takeForDrop(const Drop& drop, SheetListRecord& from,
                                        const SheetListRecord& to, ItemRecord& item) {
    std::unique_ptr<ItemRecord> record;
    // A copy leaves the source list as it is, while a move takes the very record out of it. Either
    // way the record comes out detached, without links to the old list, list box or line.
    if (drop.copy) {
        record = copyRecord(item);
        if (record)
            detachTransferCopy(*record);
    } else {
        record = takeOutOfList(drop.source.sheet, from, item);
        if (record)
            detachTransferCopy(*record);
    }
    if (!record)
        return nullptr;
    // Only a change of category makes the source worth noting; two lists of the same category,
    // compared without case, need no note.
    if (&from != &to && !equalTextNoCase(from.category, to.category))
        keepSourceCategory(*record, from);
    // A moved record that arrives in a list of its noted source category is back where it belongs,
    // so the note is cleared. Copies keep theirs.
    if (!drop.copy && hasText(record->extras().sourceCategory) &&
        equalTextNoCase(*record->extras().sourceCategory, to.category))
        record->editExtras().sourceCategory.reset();
    // The condition matches the one under which dropItemsOnSheet assigned new ids; the two must
    // change together, or records would be mapped without an assignment or keep their old ids.
    if (drop.copy || drop.betweenSheets())
        mapAutoIds(drop.set, *record, true);
    // Detaching set the sheet to null in the record and its descendants, so all of them get the
    // destination sheet before anything is linked.
    forEachRecordWithin(*record,
                        [&](ItemRecord& inside) { inside.sheet = &drop.destination.sheet; });
    return record;
}

// Links a selected record after the anchor; the linked record or null.
ItemRecord* linkAfter(const Drop& drop, ItemRecord* anchor, std::unique_ptr<ItemRecord> record) {
    const DropSide& to = drop.destination;
    // The raw pointer is taken before ownership moves on; it is returned only when linking
    // succeeded, as the record then lives in the destination list.
    ItemRecord* linked = record.get();
    // Without a list box there is no line to insert at, so records are appended; since they arrive
    // in order, they also end up in order.
    if (!to.listBox)
        return addItemAtListEnd(to.sheet, to.list, nullptr, record) ? linked : nullptr;
    // A list box keeps its caret when nothing is selected: the top of the
    // list is a path of its own.
    if (!anchor || anchor->listBox != to.listBox || anchor->line < 0)
        return insertItemAtPath(to.sheet, to.list, to.listBox, {0}, record, true) ? linked
                                                                                  : nullptr;
    // No anchor is passed to the link call and the line goes in as -1, so the selected line is
    // what carries the position.
    to.listBox->select(anchor->line);
    int line = -1;
    if (!linkItemAtListBoxPosition(to.sheet, to.list, *to.listBox, line, record))
        return nullptr;
    // The link call places the sublist record itself; its children are attached to the list in
    // this separate step.
    if (linked->isSublist())
        attachSublistChildren(to.sheet, &to.list, *linked, true);
    return linked;
}

// The selected records in order, each after the one before; those placed.
std::vector<ItemRecord*> transferSelected(const Drop& drop, ItemRecord* anchor) {
    std::vector<ItemRecord*> placed;
    for (const TransferItem& entry : drop.set.selected) {
        std::unique_ptr<ItemRecord> record =
            takeForDrop(drop, drop.source.list, drop.destination.list, *entry.item);
        // Stopping at the first failure keeps the placed records a leading part of the selection,
        // so the caller can compare the two counts to see whether all went through.
        if (!record)
            break;
        ItemRecord* linked = linkAfter(drop, anchor, std::move(record));
        if (!linked)
            break;
        placed.push_back(linked);
        // Moving the anchor on keeps the order: A, B and C dropped on X give X, A, B, C. With a
        // fixed anchor each would land directly behind X, giving X, C, B, A.
        anchor = linked;
    }
    return placed;
}

// Each group goes to the end of the destination's list of its name, or of
// the drop's list when the destination has none. False when a list is gone.
bool transferAssociated(const Drop& drop) {
    CharacterSheet& to = drop.destination.sheet;
    for (const AssociatedItems& group : drop.set.associated) {
        SheetListRecord* from = findListByName(&drop.source.sheet, group.listName);
        if (!from)
            return false;
        SheetListRecord* list = findListByName(&to, group.listName);
        ItemListBox* listBox = nullptr;
        if (!list) {
            list = &drop.destination.list;
            listBox = drop.destination.listBox;
        } else if (to.view) {
            // The destination's own list may have no list box on show; the items are then added
            // with a null one.
            listBox = to.view->listBoxOfList(*list, false);
        }
        for (const TransferItem& entry : group.items) {
            std::unique_ptr<ItemRecord> record = takeForDrop(drop, *from, *list, *entry.item);
            if (!record || !addItemAtListEnd(to, *list, listBox, record))
                return false;
        }
        // Both totals are computed once per group, after its last item, because these lists can be
        // others than the two that dropItemsOnSheet totals itself.
        computeListTotal(drop.source.sheet, *from);
        computeListTotal(to, *list);
    }
    return true;
}

void selectPlaced(ItemListBox* listBox, const std::vector<ItemRecord*>& placed) {
    if (!listBox)
        return;
    bool first = true;
    for (const ItemRecord* record : placed) {
        // Records that are not on a line of this list box cannot be selected and are passed over;
        // they do not use up the first selection either.
        if (record->listBox != listBox || record->line < 0)
            continue;
        if (first)
            listBox->select(record->line);
        else
            listBox->addToSelection(record->line);
        first = false;
    }
}

// After a move out of another list its list box keeps a caret near where
// the items were.
void reselectSource(const Drop& drop, int caret) {
    ItemListBox* listBox = drop.source.listBox;
    if (drop.copy || !listBox || &drop.source.list == &drop.destination.list)
        return;
    const int line = std::min(caret, listBox->count() - 1);
    listBox->select(line >= 0 ? line : -1);
}

} // namespace

int dropItemsOnSheet(bool copy, const DropSide& source, const DropSide& destination, int dropLine,
                     ItemTransferSet& set, const void* owner) {
    const Drop drop{copy, source, destination, set, owner};
    // Read before the transfer, which removes lines and changes selections when both sides share a
    // list box.
    const int caret = source.listBox ? source.listBox->currentLine() : -1;
    if (drop.betweenSheets() && !dropAnyway(drop))
        return 0;
    if (!decideAboutAssociatedItems(drop) || !fitsCapacity(drop))
        return 0;
    ItemRecord* anchor = nullptr;
    if (!findAnchor(drop, dropLine, anchor))
        return 0;
    // Records moved within their sheet keep their ids.
    if (copy)
        set.loadSerial = 0;
    // New ids are assigned for the whole set before any record is taken, because takeForDrop maps
    // each record against them.
    if (copy || drop.betweenSheets())
        assignNewAutoIds(set, destination.sheet);
    const std::vector<ItemRecord*> placed = transferSelected(drop, anchor);
    // After a partial transfer the associated items stay in the source, so they do not arrive
    // without the items they belong to.
    if (!placed.empty() && placed.size() == set.selected.size())
        transferAssociated(drop);
    computeListTotal(source.sheet, source.list);
    computeListTotal(destination.sheet, destination.list);
    selectPlaced(destination.listBox, placed);
    reselectSource(drop, caret);
    markSheetModified(&destination.sheet, 1);
    // A copy does not alter the source, and a move within one sheet is already covered by the mark
    // on the destination.
    if (!copy && drop.betweenSheets())
        markSheetModified(&source.sheet, 1);
    return placed.empty() ? 0 : 1;
}

int dropLineAt(int y, int topLine, int lineHeight, int count) {
    if (y < 0 || count <= 0)
        return -1;
    const int line = topLine + (lineHeight > 0 ? y / lineHeight : 0);
    return std::min(line, count - 1);
}
