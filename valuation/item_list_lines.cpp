#include "valuation/item_list_lines.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "itemtree/item_compare.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/category_bonus.h"
#include "valuation/chain_batch.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

bool inCategory(const ItemRecord& record, std::string_view category) {
    return category.empty() || isItemInCategory(record, category);
}

// Fills the box through fill (1 or 0) with drawing off, then selects the
// first line when none is selected and the fill went through.
template <typename Fill>
int fillWithRedrawOff(ItemListBox& listBox, Fill fill) {
    listBox.setRedraw(false);
    const int result = fill();
    listBox.setRedraw(true);
    if (result && listBox.currentLine() < 0 && listBox.count() > 0)
        listBox.select(0);
    return result;
}

// Inserts the record's line at `at` (-1: appends) and ties the two together;
// the line, or -1 after a message.
int insertRecordLine(ItemListBox& listBox, int at, ItemRecord& record) {
    const int line = listBox.insertLine(at, record);
    if (line < 0) {
        showMessage("Couldn't add item %s", textOrEmpty(record.name).c_str());
        return -1;
    }
    listBox.setItemData(line, &record);
    record.line = line;
    record.listBox = &listBox;
    return line;
}

// Inserts the record's line at `at` (-1: appends) unless the rules or the
// category leave it out, then the lines inside it when it is open; `at`
// moves past what was inserted.
int insertSelectionLines(ItemListBox& listBox, int& at, ItemRecord& record,
                         const ItemRecord* previous, const ItemOfferTest& rules,
                         std::string_view category) {
    record.line = -1;
    if (rules && (!rules(record, previous) ||
                  (record.isSublist() && !sublistHasSelectableItem(record, rules, category))))
        return 1;
    if (!record.isSublist() && !inCategory(record, category))
        return 1;
    const int line = insertRecordLine(listBox, at, record);
    if (line < 0)
        return 0;
    if (at >= 0)
        at = line + 1;
    if (!record.isSublist() || !record.hasFlag(kItemOpen))
        return 1;
    const ItemRecord* before = nullptr;
    for (ItemRecord* child = record.firstChild.get(); child; child = child->next.get()) {
        if (!insertSelectionLines(listBox, at, *child, before, rules, category))
            return 0;
        before = child;
    }
    return 1;
}

void collectFlatItems(ItemRecord* first, const ItemOfferTest& rules, std::string_view category,
                      std::vector<ItemRecord*>& items, bool& full) {
    const ItemRecord* previous = nullptr;
    for (ItemRecord* record = first; record && !full; record = record->next.get()) {
        record->line = -1;
        if (record->isSublist()) {
            collectFlatItems(record->firstChild.get(), rules, category, items, full);
        } else if (!record->hasFlag2(kItem2See) && (!rules || rules(*record, previous)) &&
                   inCategory(*record, category)) {
            try {
                items.push_back(record);
            } catch (const std::bad_alloc&) {
                showMessage("Error resizing list");
                full = true;
            }
        }
        previous = record;
    }
}

// Drops every later item of the same name (case counts) that equals an
// earlier one field by field; the list is sorted by name without case.
void dropEqualDuplicates(std::vector<ItemRecord*>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& name = textOrEmpty(items[i]->name);
        for (std::size_t j = i + 1;
             j < items.size() && equalTextNoCase(textOrEmpty(items[j]->name), name);) {
            if (textOrEmpty(items[j]->name) == name && itemsEqual(*items[i], *items[j]))
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
    }
}

} // namespace

ItemRecord* getCurrentSublist(const ItemListBox& listBox) {
    const int line = listBox.currentLine();
    if (line < 0)
        return nullptr;
    ItemRecord* record = listBox.itemData(line);
    if (!record)
        return nullptr;
    return record->isSublist() && record->hasFlag(kItemOpen) ? record : record->parent;
}

// Only a sublist has children, so the walk reads no other record's link to
// them: a record further from the links than the line and the box.
void forgetItemListBox(ItemRecord* first) {
    walkItemTree(first, [](ItemRecord& record) {
        record.listBox = nullptr;
        record.line = -1;
        return WalkStep::kOn;
    });
}

void shiftListBoxPositions(ItemListBox& listBox, int firstLine, int delta) {
    const int count = listBox.count();
    for (int line = std::max(firstLine, 0); line < count; ++line) {
        if (ItemRecord* record = listBox.itemData(line))
            record->line += delta;
    }
}

namespace {

struct OpenRefill {
    ItemListBox* listBox; // not owned, nor is the list
    SheetListRecord* list;
};
std::vector<OpenRefill> openRefills;

const OpenRefill* refillOf(const ItemListBox* listBox) {
    for (const OpenRefill& refill : openRefills)
        if (refill.listBox == listBox)
            return &refill;
    return nullptr;
}

// Fills the emptied list box from the list as fillItemListBox does without
// rules, and in the same walk takes the line and the box from every record
// it leaves out (inside a closed sublist), whose line is out of date or came
// with a record that joined during the refill. The walk numbers every chain
// too, on the same cache line as the links, so that the records that left or
// joined meanwhile take no second walk to renumber them.
void refillFromList(ItemListBox& listBox, std::unique_ptr<ItemRecord>& first) {
    fillWithRedrawOff(listBox, [&] {
        bool failed = false;
        walkItemTree(first.get(), [&](ItemRecord& record, const ItemRecord* previous) {
            prefetchLikelyFollower(record);
            record.index = previous ? previous->index + 1 : 0;
            if (record.isSublist())
                chainNumbered(record.firstChild);
            record.line = -1;
            record.listBox = nullptr;
            const ItemRecord* parent = record.parent;
            const bool shown = !parent || (parent->line >= 0 && parent->hasFlag(kItemOpen));
            if (shown && !failed)
                failed = insertRecordLine(listBox, -1, record) < 0;
            return WalkStep::kOn;
        });
        chainNumbered(first);
        return failed ? 0 : 1;
    });
}

} // namespace

ListBoxRefill::ListBoxRefill(ItemListBox* listBox, SheetListRecord& list)
    : listBox_(listBox && !refillOf(listBox) ? listBox : nullptr), list_(list) {
    if (!listBox_)
        return;
    openRefills.push_back({listBox_, &list_});
    topLine_ = listBox_->topLine();
    listBox_->setRedraw(false);
    listBox_->deleteLines(0, listBox_->count());
}

ListBoxRefill::~ListBoxRefill() {
    if (!listBox_)
        return;
    std::erase_if(openRefills,
                  [this](const OpenRefill& refill) { return refill.listBox == listBox_; });
    listBox_->deleteLines(0, listBox_->count());
    refillFromList(*listBox_, list_.firstItem);
    const int count = listBox_->count();
    if (count > 0)
        listBox_->setTopLine(std::min(topLine_, count - 1));
}

ItemListBox* listBoxUnlessRefilling(ItemListBox* listBox) {
    return refillOf(listBox) ? nullptr : listBox;
}

ItemListBox* shownListBox(const ItemRecord& record) {
    return record.line >= 0 ? listBoxUnlessRefilling(record.listBox) : nullptr;
}

bool closeSublistHiddenByRefill(ItemRecord& sublist) {
    if (openRefills.empty() || !sublist.hasFlag(kItemOpen))
        return false;
    const ItemRecord* top = &sublist;
    for (; top->parent; top = top->parent)
        if (!top->parent->hasFlag(kItemOpen))
            return false;
    const auto showsList = [&](const OpenRefill& refill) { return refill.list == top->list; };
    if (!top->list || std::none_of(openRefills.begin(), openRefills.end(), showsList))
        return false;
    walkItemTree(sublist.firstChild.get(), [](ItemRecord& inside) {
        inside.line = -1;
        inside.listBox = nullptr;
        if (!inside.hasFlag(kItemOpen))
            return WalkStep::kSkipChildren;
        inside.flags &= ~kItemOpen;
        return WalkStep::kOn;
    });
    sublist.flags &= ~kItemOpen;
    return true;
}

void scrollListBoxLineIntoView(ItemListBox& listBox, int line) {
    const int lineHeight = listBox.lineHeight();
    if (lineHeight <= 0)
        return;
    const int visible = listBox.clientHeight() / lineHeight;
    if (line >= listBox.topLine() + visible)
        listBox.setTopLine(std::max(line - visible + 1, 0));
}

void toggleSublistOpen(ItemListBox& listBox, int line, ItemRecord& sublist,
                       const ItemOfferTest& rules, std::string_view category) {
    if (sublist.hasFlag(kItemOpen)) {
        int removed = 0;
        while (line + 1 < listBox.count()) {
            ItemRecord* inside = listBox.itemData(line + 1);
            if (!inside || inside->depth <= sublist.depth)
                break;
            inside->line = -1;
            inside->listBox = nullptr;
            inside->flags &= ~kItemOpen;
            listBox.deleteLine(line + 1);
            ++removed;
        }
        shiftListBoxPositions(listBox, line + 1, -removed);
    } else {
        int at = line + 1;
        const ItemRecord* before = nullptr;
        for (ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get()) {
            if (!insertSelectionLines(listBox, at, *child, before, rules, category))
                break;
            before = child;
        }
        shiftListBoxPositions(listBox, at, at - (line + 1));
    }
    sublist.flags ^= kItemOpen;
}

int addSelectionLine(ItemListBox& listBox, ItemRecord& record, const ItemRecord* previous,
                     const ItemOfferTest& rules, std::string_view category) {
    int append = -1;
    return insertSelectionLines(listBox, append, record, previous, rules, category);
}

bool sublistHasSelectableItem(const ItemRecord& sublist, const ItemOfferTest& rules,
                              std::string_view category) {
    const ItemRecord* previous = nullptr;
    for (const ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get()) {
        if (child->isSublist()) {
            if (sublistHasSelectableItem(*child, rules, category))
                return true;
        } else if ((!rules || rules(*child, previous)) && inCategory(*child, category)) {
            return true;
        }
        previous = child;
    }
    return false;
}

int fillItemListBox(ItemListBox& listBox, ItemRecord* first, const ItemOfferTest& rules,
                    std::string_view category) {
    return fillWithRedrawOff(listBox, [&] {
        const ItemRecord* previous = nullptr;
        for (ItemRecord* record = first; record; record = record->next.get()) {
            if (!addSelectionLine(listBox, *record, previous, rules, category))
                return 0;
            previous = record;
        }
        return 1;
    });
}

int fillFlatItemListBox(ItemListBox& listBox, ItemRecord* first, const ItemOfferTest& rules,
                        std::string_view category) {
    std::vector<ItemRecord*> items;
    bool full = false;
    collectFlatItems(first, rules, category, items, full);
    std::stable_sort(items.begin(), items.end(), [](const ItemRecord* a, const ItemRecord* b) {
        return compareTextNoCase(textOrEmpty(a->name), textOrEmpty(b->name)) < 0;
    });
    dropEqualDuplicates(items);
    for (ItemRecord* record : items) {
        record->flags &= ~kItemOpen;
        if (insertRecordLine(listBox, -1, *record) < 0)
            return 0;
    }
    return 1;
}
