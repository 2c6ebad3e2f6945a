// Paste: copies of the clipboard's records join the list after the current
// line, the associated ones at the end of their own lists.
#include "core/flat_name_table.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "items/item_clipboard.h"
#include "items/list_command_support.h"
#include "items/list_insertion.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "rules/requirement_evaluation.h"
#include "rules/requirement_session.h"
#include "sheet/character_sheet.h"
#include "sheet/item_find.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Names that differ only in case count as the same system and ask nothing. The question has three
// buttons but just Yes goes on, so No and Cancel both end the paste. Both kinds of paste call this
// before they copy or link a record.
bool pasteAnyway(const ListCommandTarget& target) {
    const std::string& from = clipboardGameSystem();
    const std::string& to = target.sheet.gameSystemName;
    if (equalTextNoCase(from, to))
        return true;
    return showMessageCaption(target.owner, "Different Game System",
                              kMessageYesNoCancel | kMessageQuestion,
                              "The data on the clipboard uses the %s game system, but the "
                              "character sheet you're pasting into uses %s.\r\n\r\nDo you wish "
                              "to paste the items anyway?",
                              from.c_str(), to.c_str()) == kAnswerYes;
}

// The message names the list through overflowing, which is read only after a false result, so
// checkTransferCapacity has to set it whenever it returns false.
bool fitsCapacity(const ListCommandTarget& target, const ItemTransferSet& set) {
    SheetListRecord* overflowing = nullptr;
    if (checkTransferCapacity(set, target.sheet, target.list, overflowing))
        return true;
    showMessageCaption(target.owner, "Cannot Paste Items", kMessageExclamation,
                       "The items may not be pasted here because the capacity of the %s list "
                       "would be exceeded.",
                       overflowing->name.c_str());
    return false;
}

// For each pasted item that may not be listed twice, the first record of its
// name in the list, as a paste looks for duplicates: items by name inside
// every sublist, and sublists by name. Only the pasted names are kept, and
// one walk of the list looks each of its names up, a part of the list at a
// time, so that the look-ups of many names wait for memory together.
class DuplicateNames {
  public:
    DuplicateNames(const std::vector<const ItemRecord*>& pasted, SheetListRecord& list) {
        items_.reserve(pasted.size());
        for (const ItemRecord* item : pasted)
            if (!item->hasFlag2(kItem2DupExpected))
                indexOf(*item).tryEmplace(textOrEmpty(item->name), nullptr);
        // This counts names to find, not pasted records. Pasting two items called Rope and a
        // sublist called Rope gives one entry in each table, so 2. When every pasted item expects
        // duplicates the count is 0 and the list is not walked.
        unresolved_ = items_.size() + sublists_.size();
        if (unresolved_ == 0)
            return;
        walkItemTree(list.firstItem.get(), [&](ItemRecord& record) {
            // Unnamed records are never queued, because resolve dereferences the name of each
            // queued one. An unnamed record in the list therefore never counts as a duplicate.
            if (!record.name)
                return WalkStep::kOn;
            // Asked of memory now, read when the part is looked up.
            __builtin_prefetch(&*record.name);
            Part& part = record.isSublist() ? sublistPart_ : itemPart_;
            part.push_back(&record);
            if (part.size() < kPartSize)
                return WalkStep::kOn;
            // The walk can stop only here, when a part is full, so it may run on for a while after
            // the last name was met.
            resolve(indexOf(record), part);
            return unresolved_ == 0 ? WalkStep::kStop : WalkStep::kOn;
        });
        // Looks up the records left in parts that never filled. With 300 named items and 10 named
        // sublists, and a name still open after the first 256 items, the other 44 items and the 10
        // sublists are looked up here.
        resolve(items_, itemPart_);
        resolve(sublists_, sublistPart_);
    }

    // The listed record of the pasted item's name, where a second one is not
    // expected; none.
    const ItemRecord* duplicateOf(const ItemRecord& item) const {
        if (item.hasFlag2(kItem2DupExpected))
            return nullptr;
        const Index& names = item.isSublist() ? sublists_ : items_;
        const ItemRecord* const* listed = names.find(textOrEmpty(item.name));
        // A name can be in the table with a null record, when it was pasted but not met in the
        // list. Only the first record of a name is kept, so its answer to allowsDuplicates decides
        // for later ones of the same name.
        return listed && *listed && !allowsDuplicates(**listed) ? *listed : nullptr;
    }

  private:
    using Index = FlatNameTable<const ItemRecord*>;
    // Named records of one kind met along the walk and not yet looked up.
    using Part = std::vector<const ItemRecord*>;
    static constexpr std::size_t kPartSize = 256;

    Index& indexOf(const ItemRecord& record) { return record.isSublist() ? sublists_ : items_; }

    // The first record met of each pasted name is its listed record.
    void resolve(Index& index, Part& part) {
        index.findEach(
            part.size(), [&](std::size_t i) -> const std::string& { return *part[i]->name; },
            [&](std::size_t i, const ItemRecord** listed) {
                // A null listed means nothing of that name is being pasted. The test for an empty
                // slot keeps the earlier record and lowers unresolved_ once per name; without it a
                // second record of one name would lower it again and could end the walk while
                // other names are still open.
                if (listed && !*listed) {
                    *listed = part[i];
                    --unresolved_;
                }
            });
        part.clear();
    }

    Index items_;
    Index sublists_;
    // Pasted names, over both tables, that have no listed record yet.
    std::size_t unresolved_ = 0;
    Part itemPart_;
    Part sublistPart_;
};

// The flag on the sublist at the current line waives the question for the whole set.
bool pasteDuplicatesAnyway(const ListCommandTarget& target, const ItemRecord* sublist,
                           const ItemTransferSet& set) {
    if (sublist && sublist->hasFlag2(kItem2DupExpected))
        return true;
    std::vector<const ItemRecord*> pasted;
    pasted.reserve(set.selected.size());
    for (const TransferItem& entry : set.selected)
        pasted.push_back(entry.item);
    // Built before anything is linked, so pasted items are compared with what the list already
    // holds and not with each other.
    const DuplicateNames names(pasted, target.list);
    for (const ItemRecord* item : pasted) {
        if (!names.duplicateOf(*item))
            continue;
        // Returning from inside the loop means one question, naming the first duplicate in paste
        // order, whose answer covers the whole set.
        return showMessageCaption(target.owner, "Note", kMessageYesNo | kMessageQuestion,
                                  "One or more of the pasted items is already listed (%s). Add "
                                  "them anyway?",
                                  textOrEmpty(item->name).c_str()) == kAnswerYes;
    }
    return true;
}

// The waivers come first, so the requirements are evaluated only when the preference, the item and
// the sublist all call for it. An empty question counts as a no. The session is optional; a single
// paste goes without one.
bool requirementsAccepted(const ListCommandTarget& target, const ItemRecord* sublist,
                          ItemRecord& item, const RequirementsQuestion& question,
                          RequirementSession* session = nullptr) {
    if (!preferences().checkReq || skipsRequirementCheck(item) ||
        (sublist && sublist->hasFlag2(kItem2NoPrereq)))
        return true;
    if (itemRequirementsSatisfied(&target.sheet, &target.list, item, false, true, nullptr, session))
        return true;
    return question && question(item);
}

// Cut and copy call keepSourceCategory with the list a record comes from. Here a category equal to
// the destination's own is dropped again, and editExtras is called only when there is something to
// drop.
void dropOwnSourceCategory(ItemRecord& item, const SheetListRecord& list) {
    if (hasText(item.extras().sourceCategory) &&
        equalTextNoCase(*item.extras().sourceCategory, list.category))
        item.editExtras().sourceCategory.reset();
}

// Links the copy after the current line; its line, or -1.
int linkPastedCopy(const ListCommandTarget& target, std::unique_ptr<ItemRecord> copy) {
    // Taken before linking, which may empty copy; the record is still needed afterwards for its
    // children and its line.
    ItemRecord& record = *copy;
    dropOwnSourceCategory(record, target.list);
    int line = -1;
    if (!linkItemAtListBoxPosition(target.sheet, target.list, *target.listBox, line, copy))
        return -1;
    // The children take depth and parent from the sublist, so it must have its own place in the
    // list first.
    if (record.isSublist())
        attachSublistChildren(target.sheet, &target.list, record, true);
    return record.line;
}

// Whether the list box's current line gives a place to paste after, as
// linking at it would find; false after a message.
bool placeAfterCurrentLine(const ListCommandTarget& target, const ItemRecord& first) {
    const ItemListBox& listBox = *target.listBox;
    const char* name = textOrEmpty(first.name).c_str();
    // Records in the list but no lines in the list box means the two disagree, and no line can
    // give a place. An empty list passes, and so does a list box without a current line.
    if (listBox.count() == 0 && target.list.firstItem) {
        showMessage("List Inconsistency: %s", name);
        return false;
    }
    const int current = listBox.count() == 0 ? -1 : listBox.currentLine();
    if (current >= 0 && !listBox.itemData(current)) {
        showMessage("Internal error in insert element: %s", name);
        return false;
    }
    return true;
}

// Links the copy after previous (into it when it is an open sublist), as the
// list box's current line would have it; false when it was not linked.
bool linkPastedCopyAfter(const ListCommandTarget& target, ItemRecord* previous,
                         std::unique_ptr<ItemRecord> copy) {
    ItemRecord& record = *copy;
    dropOwnSourceCategory(record, target.list);
    if (!linkItemAfter(target.sheet, target.list, previous, copy))
        return false;
    if (record.isSublist())
        attachSublistChildren(target.sheet, &target.list, record, true);
    return true;
}

// Each group goes to the list of its name on the target sheet. Groups whose list is missing go to
// the target list instead, with one warning for the whole paste however many lists are missing.
void pasteAssociatedItems(const ListCommandTarget& target, const ItemTransferSet& set) {
    bool warned = false;
    for (const AssociatedItems& group : set.associated) {
        SheetListRecord* list = findListByName(&target.sheet, group.listName);
        ItemListBox* listBox = nullptr;
        if (!list) {
            if (!warned)
                showMessageCaption(target.owner, "Cannot Find List Window", kMessageExclamation,
                                   "A list by the name of %s cannot be found for the associated "
                                   "items. They will be pasted into %s instead.",
                                   group.listName.c_str(), target.list.name.c_str());
            warned = true;
            list = &target.list;
            listBox = target.listBox;
        } else if (target.sheet.view) {
            listBox = target.sheet.view->listBoxOfList(*list, false);
        }
        // The result may be null even for a list that is shown; the items are then added to the
        // list without a list box.
        listBox = listBoxUnlessRefilling(listBox);
        for (const TransferItem& entry : group.items) {
            std::unique_ptr<ItemRecord> copy = copyRecord(*entry.item);
            // A failed copy ends the associated paste for the remaining groups too, while items
            // already added stay.
            if (!copy)
                return;
            copy->sheet = &target.sheet;
            mapAutoIds(set, *copy, false);
            dropOwnSourceCategory(*copy, *list);
            if (listBox)
                listBox->select(-1);
            addItemAtListEnd(target.sheet, *list, listBox, copy);
        }
    }
}

void selectPastedLines(ItemListBox& listBox, const std::vector<int>& lines) {
    // A paste that linked nothing leaves the selection as it was, and front() needs at least one
    // line.
    if (lines.empty())
        return;
    listBox.select(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i)
        listBox.addToSelection(lines[i]);
}

// The checks on the set as a whole come before the first copy, so a refusal there changes nothing
// in the list. Later failures only stop the loop: copies already linked stay, are selected, and
// give the returned line.
int pasteItemSet(const ListCommandTarget& target, ItemTransferSet& set,
                 const RequirementsQuestion& requirements) {
    if (!fitsCapacity(target, set) || !pasteAnyway(target))
        return -1;
    const ItemRecord* sublist = getCurrentSublist(*target.listBox);
    if (!pasteDuplicatesAnyway(target, sublist, set))
        return -1;
    // Must come before the copies are made, since mapAutoIds takes the ids of selected and
    // associated copies alike from this one set.
    assignNewAutoIds(set, target.sheet);
    ItemListBox& listBox = *target.listBox;
    const int current = listBox.count() == 0 ? -1 : listBox.currentLine();
    // From here the place is a record, not a line, so it holds while lines change. With A current
    // and plain items B and C pasted, B goes in after A, then becomes previous, and C goes in
    // after B. Without a current line it starts as null.
    ItemRecord* previous = current >= 0 ? listBox.itemData(current) : nullptr;
    if (!set.selected.empty() && !placeAfterCurrentLine(target, *set.selected.front().item))
        return -1;
    std::vector<ItemRecord*> pasted;
    pasted.reserve(set.selected.size());
    {
        // Finds the items the pasted requirements name without a walk of the
        // list for each.
        RequirementSession session(target.sheet);
        // Covers the associated items as well, and ends with the block, before the line numbers
        // are read below.
        BulkListChange change;
        change.refill(target.listBox, target.list);
        for (std::size_t at = 0; at < set.selected.size(); ++at) {
            const TransferItem& entry = set.selected[at];
            if (at + 1 < set.selected.size())
                prefetchCopiedTexts(*set.selected[at + 1].item);
            std::unique_ptr<ItemRecord> copy = copyRecord(*entry.item);
            if (!copy)
                break;
            copy->sheet = &target.sheet;
            // A refusal ends the loop rather than skipping one item: if B of A, B and C is
            // refused, A stays pasted and C is not tried. The refused copy is not linked yet and
            // is freed with its pointer.
            if (!requirementsAccepted(target, sublist, *copy, requirements, &session))
                break;
            mapAutoIds(set, *copy, true);
            ItemRecord* record = copy.get();
            if (!linkPastedCopyAfter(target, previous, std::move(copy)))
                break;
            // Tells the session about the new record, so that the requirements of later copies can
            // be checked against it. It needs the record's predecessor, so it has to run before
            // previous moves on.
            session.recordLinkedAfter(target.list, *record, previous);
            pasted.push_back(record);
            previous = record;
        }
        // A paste that stopped early leaves the associated items out. A set with nothing selected
        // passes as 0 == 0 and pastes its associated items alone.
        if (pasted.size() == set.selected.size())
            pasteAssociatedItems(target, set);
    }
    // Read the lines only now: associated items pasted into this list move
    // them.
    std::vector<int> lines;
    lines.reserve(pasted.size());
    for (const ItemRecord* record : pasted)
        if (record->listBox == target.listBox && record->line >= 0)
            lines.push_back(record->line);
    selectPastedLines(*target.listBox, lines);
    // Also -1 when records were linked but none has a line in this list box.
    return lines.empty() ? -1 : lines.back();
}

int pasteSingleItem(const ListCommandTarget& target, const ItemRecord& held,
                    const RequirementsQuestion& requirements) {
    if (!pasteAnyway(target))
        return -1;
    const ItemRecord* sublist = getCurrentSublist(*target.listBox);
    const bool expected = sublist && sublist->hasFlag2(kItem2DupExpected);
    // The list is searched only when the sublist does not expect duplicates, and the question
    // appears only when a record is found. Any answer but OK ends the paste before a copy is made.
    if (!expected && DuplicateNames({&held}, target.list).duplicateOf(held) &&
        showMessageCaption(target.owner, "Note", kMessageOkCancel | kMessageQuestion,
                           "%s is already listed", textOrEmpty(held.name).c_str()) != kAnswerOk)
        return -1;
    std::unique_ptr<ItemRecord> copy = copyRecord(held);
    if (!copy)
        return -1;
    copy->sheet = &target.sheet;
    if (!requirementsAccepted(target, sublist, *copy, requirements))
        return -1;
    const int line = linkPastedCopy(target, std::move(copy));
    if (line >= 0)
        target.listBox->select(line);
    return line;
}

} // namespace

int pasteListItems(const ListCommandTarget& target, const RequirementsQuestion& requirements) {
    if (!target.listBox)
        return -1;
    // A single held record takes precedence; the transfer set is asked for only without one, so at
    // most one of the two pointers is set. The paste works on copies, and the held records are not
    // linked themselves.
    const ItemRecord* held = heldClipboardItem();
    ItemTransferSet* set = held ? nullptr : heldTransferSet();
    if (!held && !set) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_CLIPBOARD);
        return -1;
    }
    ClipboardSession clipboard(kMessageExclamation);
    if (!clipboard.isOpen())
        return -1;
    return held ? pasteSingleItem(target, *held, requirements)
                : pasteItemSet(target, *set, requirements);
}
