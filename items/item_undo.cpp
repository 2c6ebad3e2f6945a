#include "items/item_undo.h"

#include "core/messages.h"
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

} // namespace

ItemUndoAction::ItemUndoAction(SheetListRecord& list, std::unique_ptr<ItemRecord> item,
                               std::vector<int> path)
    : list_(&list), listName_(list.name), item_(std::move(item)), path_(std::move(path)) {}

ItemUndoAction::~ItemUndoAction() = default;

void ItemUndoAction::releaseSavedData() {
    item_.reset();
}

int ItemUndoAction::undo(CharacterSheet& sheet) {
    return undoInto(sheet, *list_, listBoxShowing(sheet, *list_, false));
}

int ItemUndoAction::undoInto(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox) {
    if (!item_)
        return 0;
    listBox = listBoxUnlessRefilling(listBox);
    if (insertItemAtPath(sheet, list, listBox, path_, item_, true))
        return 1;
    return item_ ? addItemAtListEnd(sheet, list, listBox, item_) : 0;
}

void MultiItemUndoAction::add(std::unique_ptr<ItemUndoAction> action) {
    actions_.push_back(std::move(action));
}

void MultiItemUndoAction::releaseSavedData() {
    for (auto& action : actions_)
        action->releaseSavedData();
}

int MultiItemUndoAction::undo(CharacterSheet& sheet) {
    int result = 1;
    while (!actions_.empty()) {
        const std::string name = actions_.back()->listName();
        SheetListRecord* list = findListByName(&sheet, name);
        if (!list) {
            showMessage("Unable to find list %s to perform undo.", name.c_str());
            return 0;
        }
        ItemListBox* listBox = listBoxShowing(sheet, *list, true);
        std::vector<ItemRecord*> restored;
        {
            BulkListChange change;
            change.refill(listBox, *list);
            if (!undoTopLevelRun(sheet, *list, restored)) {
                while (!actions_.empty() && equalTextNoCase(actions_.back()->listName(), name)) {
                    ItemRecord* item = actions_.back()->item();
                    if (actions_.back()->undoInto(sheet, *list, listBox))
                        restored.push_back(item);
                    else
                        result = 0;
                    actions_.pop_back();
                }
            }
        }
        selectRestoredLines(listBox, restored);
    }
    return result;
}

bool MultiItemUndoAction::undoTopLevelRun(CharacterSheet& sheet, SheetListRecord& list,
                                          std::vector<ItemRecord*>& restored) {
    const std::string& name = actions_.back()->listName();
    std::vector<std::unique_ptr<ItemRecord>*> records;
    std::vector<int> positions;
    std::vector<ItemRecord*> items;
    std::size_t first = actions_.size();
    for (; first > 0 && equalTextNoCase(actions_[first - 1]->listName(), name); --first) {
        ItemUndoAction& action = *actions_[first - 1];
        if (action.path().size() != 1 || !action.item())
            return false;
        records.push_back(&action.heldItem());
        positions.push_back(action.path().front());
        items.push_back(action.item());
    }
    if (!linkTopLevelRecords(sheet, list, records, positions))
        return false;
    // Let go while the walk above has them in the caches: evaluating the
    // records streams the whole list through them.
    actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(first), actions_.end());
    evaluateLinkedRecords(sheet, list, items);
    restored.insert(restored.end(), items.begin(), items.end());
    return true;
}

int recordMultiItemUndo(CharacterSheet& sheet, void* window, std::vector<DeletedItem> deleted) {
    auto multi = std::make_unique<MultiItemUndoAction>();
    for (DeletedItem& entry : deleted)
        multi->add(std::make_unique<ItemUndoAction>(*entry.list, std::move(entry.item),
                                                    std::move(entry.path)));
    const int recorded = recordUndo(sheet, kChangeItems, window, std::move(multi));
    setSheetModified(&sheet, 1, nullptr, kChangeItems);
    return recorded;
}
