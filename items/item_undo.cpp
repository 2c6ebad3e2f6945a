/*
 * Puts deleted records back into the lists they came from, as one undo step. The constructor
 * divides the deleted entries into runs by list. Undo then consumes runs and entries together from
 * the back, so the last run's entries reach to the end of the vector. Each run is first tried as
 * one bulk link of top-level records, and failing that its records go back one at a time.
 */
#include "items/item_undo.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "items/list_command_support.h"
#include "items/list_insertion.h"
#include "itemtree/item_list_box.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"

#include <algorithm>

namespace {

ItemListBox* listBoxShowing(CharacterSheet& sheet, SheetListRecord& list, bool open) {
    return sheet.view ? sheet.view->listBoxOfList(list, open) : nullptr;
}

// Selects the lines of the restored records that the list box shows.
void selectRestoredLines(ItemListBox* listBox, const std::vector<ItemRecord*>& restored) {
    if (!listBox)
        return;
    std::vector<int> lines;
    for (const ItemRecord* item : restored)
        if (item->listBox == listBox && item->line >= 0)
            lines.push_back(item->line);
    if (lines.empty())
        return;
    std::sort(lines.begin(), lines.end());
    listBox->select(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i)
        listBox->addToSelection(lines[i]);
}

// Puts the record back at its path in the list, shown in the list box; a
// path that no longer fits puts it at the list's end. 1 or 0.
int undoDeletion(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox,
                 DeletedItem& deleted) {
    if (!deleted.item)
        return 0;
    listBox = listBoxUnlessRefilling(listBox);
    if (insertItemAtPath(sheet, list, listBox, deleted.path, deleted.item, true))
        return 1;
    // The failed insertion may or may not have left the record here; only one still held can go to
    // the end.
    return deleted.item ? addItemAtListEnd(sheet, list, listBox, deleted.item) : 0;
}

} // namespace

// Entries for lists A, A, B give the runs (A, 0) and (B, 2). A run keeps the list's name, not its
// pointer, because undo looks the list up again.
MultiItemUndoAction::MultiItemUndoAction(std::vector<DeletedItem> deleted)
    : deleted_(std::move(deleted)) {
    const SheetListRecord* previous = nullptr;
    for (std::size_t at = 0; at < deleted_.size(); ++at) {
        const SheetListRecord* list = deleted_[at].list;
        if (list == previous)
            continue;
        previous = list;
        if (runs_.empty() || !equalTextNoCase(runs_.back().listName, list->name))
            runs_.push_back({list->name, at});
    }
}

// The entries and runs stay, so a later undo finds null records and returns 0 for them.
void MultiItemUndoAction::releaseSavedData() {
    for (DeletedItem& deleted : deleted_)
        deleted.item.reset();
}

int MultiItemUndoAction::undo(CharacterSheet& sheet) {
    int result = 1;
    while (!runs_.empty()) {
        const ListRun& run = runs_.back();
        SheetListRecord* list = findListByName(&sheet, run.listName);
        // Runs already undone stay restored; this one and those before it keep their entries.
        if (!list) {
            showMessage("Unable to find list %s to perform undo.", run.listName.c_str());
            return 0;
        }
        ItemListBox* listBox = listBoxShowing(sheet, *list, true);
        std::vector<ItemRecord*> restored;
        {
            // The block ends the bulk change before the restored lines are read for selection.
            BulkListChange change;
            change.refill(listBox, *list);
            if (!undoTopLevelRun(sheet, *list, run.first, restored)) {
                while (deleted_.size() > run.first) {
                    // Taken beforehand, since a successful insertion moves the record out of its
                    // entry.
                    ItemRecord* item = deleted_.back().item.get();
                    if (undoDeletion(sheet, *list, listBox, deleted_.back()))
                        restored.push_back(item);
                    else
                        result = 0;
                    deleted_.pop_back();
                }
            }
        }
        runs_.pop_back();
        selectRestoredLines(listBox, restored);
    }
    return result;
}

// Returns false, with the entries still in place, if a record is missing or lay inside a sublist.
bool MultiItemUndoAction::undoTopLevelRun(CharacterSheet& sheet, SheetListRecord& list,
                                          std::size_t first, std::vector<ItemRecord*>& restored) {
    std::vector<std::unique_ptr<ItemRecord>*> records;
    std::vector<int> positions;
    std::vector<ItemRecord*> items;
    const std::size_t count = deleted_.size() - first;
    records.reserve(count);
    positions.reserve(count);
    items.reserve(count);
    // Last deleted goes first: with 5 entries and first = 2, the order is 4, 3, 2.
    for (std::size_t at = deleted_.size(); at > first; --at) {
        DeletedItem& deleted = deleted_[at - 1];
        if (deleted.path.size() != 1 || !deleted.item)
            return false;
        // These point into deleted_, which must not change until the records are linked.
        records.push_back(&deleted.item);
        positions.push_back(deleted.path.front());
        items.push_back(deleted.item.get());
    }
    if (!linkTopLevelRecords(sheet, list, records, positions))
        return false;
    // Let go while the walk above has them in the caches: evaluating the
    // records streams the whole list through them.
    deleted_.erase(deleted_.begin() + static_cast<std::ptrdiff_t>(first), deleted_.end());
    evaluateLinkedRecords(sheet, list, items);
    restored.insert(restored.end(), items.begin(), items.end());
    return true;
}

int recordMultiItemUndo(CharacterSheet& sheet, std::vector<DeletedItem> deleted) {
    const int recorded =
        recordUndo(sheet, kChangeItems, std::make_unique<MultiItemUndoAction>(std::move(deleted)));
    // The sheet is marked modified even if recording the undo failed.
    setSheetModified(&sheet, 1, nullptr, kChangeItems);
    return recorded;
}
