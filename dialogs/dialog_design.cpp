/*
 * Edits the layout of a dialog's items: hit testing, selection, moving, aligning, sizing, spacing
 * and order. The items form a chain in which each owns the next, and a later item counts as lying
 * further to the front. Rectangle edits keep one order: save the old rectangles in an undo object,
 * write the new ones through placeItem, then record the undo and mark the sheet modified. Order
 * edits take the chain apart into a vector, rearrange it and link it again, and record no undo
 * themselves.
 */
#include "dialogs/dialog_design.h"

#include "dialogs/dialog_design_undo.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheet/undo_history.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The items of the selection with their places in the chain.
struct Placed {
    DialogItem* item;
    // Counted from 0 over the whole chain, not over the selection: if only the third item is
    // selected, its index is 2.
    int index;
};

std::vector<Placed> selectedWithIndex(SheetDialogRecord& dialog) {
    std::vector<Placed> result;
    int index = 0;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get(), ++index)
        if (item->hasFlag(kDlgItemSelected))
            result.push_back({item, index});
    return result;
}

// Must be called before the first placeItem, while the items still hold their old rectangles.
std::unique_ptr<DlgItemsRectUndo> undoFor(SheetDialogRecord& dialog,
                                          const std::vector<Placed>& items) {
    auto undo = std::make_unique<DlgItemsRectUndo>(dialog);
    for (const Placed& placed : items)
        undo->addItem(placed.index, *placed.item);
    return undo;
}

void recordRectChange(CharacterSheet& sheet, std::unique_ptr<UndoAction> undo) {
    recordUndo(sheet, kChangeDialogDesign, std::move(undo));
    setSheetModified(&sheet, 1, nullptr, kChangeDialogDesign);
}

void placeItem(SheetDialogRecord& dialog, DialogItem& item, const DesignRect& rect) {
    // The notification carries the item but no rectangle, so the record must be up to date before
    // it goes out.
    setDlgItemRectRecord(item, rect);
    notifyItemRectChanged(dialog, item);
}

// Each next pointer is moved out before its item is stored, which leaves the dialog with an empty
// chain and every item with a null next. Until attachChain runs, the vector alone owns the items,
// and dropping it would delete them.
std::vector<std::unique_ptr<DialogItem>> detachChain(SheetDialogRecord& dialog) {
    std::vector<std::unique_ptr<DialogItem>> items;
    std::unique_ptr<DialogItem> item = std::move(dialog.firstItem);
    while (item) {
        std::unique_ptr<DialogItem> next = std::move(item->next);
        items.push_back(std::move(item));
        item = std::move(next);
    }
    return items;
}

void attachChain(SheetDialogRecord& dialog, std::vector<std::unique_ptr<DialogItem>> items) {
    // tail points at the owning pointer to fill next: firstItem at the start, then the next of the
    // item just linked. The dialog's chain must be empty here, because assigning to firstItem
    // would delete what it held.
    std::unique_ptr<DialogItem>* tail = &dialog.firstItem;
    int index = 0;
    for (auto& item : items) {
        // Set before the move below, which leaves item null; the stored index thus follows the new
        // order.
        item->index = index++;
        *tail = std::move(item);
        tail = &(*tail)->next;
    }
}

// The chain with the selected items first (toFront false) or last, each
// group keeping its order.
void partitionChain(SheetDialogRecord& dialog, bool selectedLast) {
    std::vector<std::unique_ptr<DialogItem>> items = detachChain(dialog);
    // The predicate picks the group that goes first: the unselected items when selectedLast is
    // true, else the selected ones. With B and D selected in A B C D, the result is A C B D or B D
    // A C.
    std::stable_partition(items.begin(), items.end(), [selectedLast](const auto& item) {
        return item->hasFlag(kDlgItemSelected) != selectedLast;
    });
    attachChain(dialog, std::move(items));
}

// Edges are included, so rectangles that only touch also meet. Both must have left <= right and
// top <= bottom.
bool meets(const DesignRect& a, const DesignRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

DesignRect dlgItemRect(const DialogItem& item) {
    return {item.x, item.y, item.x + item.width, item.y + item.height};
}

// Accepts any two opposite corners in either order, so a corner dragged past the fixed one gives a
// flipped rectangle, not a negative size: (50, 40) and (20, 60) give left 20, top 40, right 50,
// bottom 60.
DesignRect rectFromCorners(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The record holds a position and a size, so the size comes from the difference of the edges; all
// four values must fit in 16 bits.
void setDlgItemRectRecord(DialogItem& item, const DesignRect& rect) {
    item.x = static_cast<int16_t>(rect.left);
    item.y = static_cast<int16_t>(rect.top);
    item.width = static_cast<int16_t>(rect.right - rect.left);
    item.height = static_cast<int16_t>(rect.bottom - rect.top);
}

DesignPoint handleCornerPoint(const DesignRect& rect, int corner) {
    switch (corner) {
    case kHandleTopLeft:
        return {rect.left, rect.top};
    case kHandleBottomLeft:
        return {rect.left, rect.bottom};
    case kHandleBottomRight:
        return {rect.right, rect.bottom};
    // The top right corner, and any number the cases above do not name.
    default:
        return {rect.right, rect.top};
    }
}

int oppositeHandleCorner(int corner) {
    // Relies on the handles being numbered 0 to 3 around the rectangle, so two steps on is the
    // diagonal: 3 gives 5 % 4 = 1.
    return (corner + 2) % 4;
}

std::vector<DialogItem*> dialogItemsInOrder(SheetDialogRecord& dialog) {
    std::vector<DialogItem*> items;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        items.push_back(item);
    return items;
}

std::vector<DialogItem*> selectedDlgItems(SheetDialogRecord& dialog) {
    std::vector<DialogItem*> items;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        if (item->hasFlag(kDlgItemSelected))
            items.push_back(item);
    return items;
}

int selectedDlgItemCount(const SheetDialogRecord& dialog) {
    int count = 0;
    for (const DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        count += item->hasFlag(kDlgItemSelected) ? 1 : 0;
    return count;
}

// A negative index gives null, and so does one past the end, where the walk runs out of items.
DialogItem* dlgItemAt(SheetDialogRecord& dialog, int index) {
    if (index < 0)
        return nullptr;
    DialogItem* item = dialog.firstItem.get();
    for (; item && index > 0; --index)
        item = item->next.get();
    return item;
}

int dlgItemIndex(const SheetDialogRecord& dialog, const DialogItem& item) {
    int index = 0;
    // Compared by address, so an equal item from another dialog is not found and gives -1.
    for (const DialogItem* each = dialog.firstItem.get(); each; each = each->next.get(), ++index)
        if (each == &item)
            return index;
    return -1;
}

int itemHandleAtPoint(const DialogItem& item, int x, int y) {
    // Handles exist only on selected items.
    if (!item.hasFlag(kDlgItemSelected))
        return kHandleNone;
    const DesignRect rect = dlgItemRect(item);
    for (int corner = kHandleTopLeft; corner <= kHandleTopRight; ++corner) {
        const DesignPoint point = handleCornerPoint(rect, corner);
        // The reach is a square around the corner, its edges included. On an item so small that
        // reaches overlap, the first corner in the loop wins.
        if (std::abs(x - point.x) <= kHandleReach && std::abs(y - point.y) <= kHandleReach)
            return corner;
    }
    return kHandleNone;
}

HandleHit handleAtPoint(SheetDialogRecord& dialog, int x, int y) {
    const std::vector<DialogItem*> items = dialogItemsInOrder(dialog);
    // Searched from the end of the chain, so where handles overlap the item in front is hit.
    for (int index = static_cast<int>(items.size()) - 1; index >= 0; --index) {
        const int corner = itemHandleAtPoint(*items[static_cast<std::size_t>(index)], x, y);
        if (corner != kHandleNone)
            return {items[static_cast<std::size_t>(index)], index, corner};
    }
    return {};
}

void setDlgItemSelected(DialogItem& item, bool on) {
    if (on)
        item.itemFlags |= kDlgItemSelected;
    else
        item.itemFlags &= ~kDlgItemSelected;
}

void setAllDlgItemsSelected(SheetDialogRecord& dialog, bool on) {
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        setDlgItemSelected(*item, on);
}

// Adds to the selection: items outside the band keep the state they had.
void selectDlgItemsInBand(SheetDialogRecord& dialog, const DesignRect& band) {
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        if (meets(dlgItemRect(*item), band))
            setDlgItemSelected(*item, true);
}

void moveSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog, int dx, int dy) {
    const std::vector<Placed> items = selectedWithIndex(dialog);
    if (items.empty())
        return;
    auto undo = undoFor(dialog, items);
    for (const Placed& placed : items) {
        DesignRect rect = dlgItemRect(*placed.item);
        // Opposite edges move by the same amount, which keeps the size unchanged.
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
        placeItem(dialog, *placed.item, rect);
    }
    recordRectChange(sheet, std::move(undo));
}

// Works on the given item whether or not it is selected. The fixed corner stays and the moving one
// is where the drag has got to; they may have changed sides.
void resizeDlgItem(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item,
                   const DesignPoint& fixed, const DesignPoint& moving) {
    auto undo = std::make_unique<DlgItemRectUndo>(dialog, item, dlgItemIndex(dialog, item));
    placeItem(dialog, item, rectFromCorners(fixed.x, fixed.y, moving.x, moving.y));
    recordRectChange(sheet, std::move(undo));
}

// Works in two passes: the first finds the outermost edge in the selection, the second shifts
// items to it without resizing them. Left edges at 10, 25 and 40 aligned left give target 10 and
// shifts of 0, -15 and -30.
void alignSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog, AlignEdge edge) {
    const std::vector<Placed> items = selectedWithIndex(dialog);
    if (items.empty())
        return;
    const bool smallest = edge == AlignEdge::left || edge == AlignEdge::top;
    auto edgeOf = [edge](const DesignRect& rect) {
        switch (edge) {
        case AlignEdge::left:
            return rect.left;
        case AlignEdge::right:
            return rect.right;
        case AlignEdge::top:
            return rect.top;
        default:
            return rect.bottom;
        }
    };
    // Starts at the opposite end of the range, so that the edges compared below replace it.
    int target = smallest ? 32767 : -32767;
    for (const Placed& placed : items) {
        const int value = edgeOf(dlgItemRect(*placed.item));
        target = smallest ? std::min(target, value) : std::max(target, value);
    }
    auto undo = undoFor(dialog, items);
    for (const Placed& placed : items) {
        DesignRect rect = dlgItemRect(*placed.item);
        const int shift = target - edgeOf(rect);
        // Items already in line are neither rewritten nor notified, though the undo holds them as
        // well.
        if (shift == 0)
            continue;
        const bool horizontal = edge == AlignEdge::left || edge == AlignEdge::right;
        (horizontal ? rect.left : rect.top) += shift;
        (horizontal ? rect.right : rect.bottom) += shift;
        placeItem(dialog, *placed.item, rect);
    }
    recordRectChange(sheet, std::move(undo));
}

// Gives the selected items the smallest or largest width or height found among them. Left and top
// stay, and the right or bottom edge moves: widths of 30, 50 and 80 all become 80 for the largest
// width.
void sizeSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog, SizeTarget target) {
    const std::vector<Placed> items = selectedWithIndex(dialog);
    if (items.empty())
        return;
    const bool heights =
        target == SizeTarget::smallestHeight || target == SizeTarget::largestHeight;
    const bool smallest =
        target == SizeTarget::smallestHeight || target == SizeTarget::smallestWidth;
    auto extent = [heights](const DesignRect& rect) {
        return heights ? rect.bottom - rect.top : rect.right - rect.left;
    };
    int wanted = smallest ? 32767 : -32767;
    for (const Placed& placed : items) {
        const int value = extent(dlgItemRect(*placed.item));
        wanted = smallest ? std::min(wanted, value) : std::max(wanted, value);
    }
    auto undo = undoFor(dialog, items);
    for (const Placed& placed : items) {
        DesignRect rect = dlgItemRect(*placed.item);
        if (extent(rect) == wanted)
            continue;
        (heights ? rect.bottom : rect.right) = (heights ? rect.top : rect.left) + wanted;
        placeItem(dialog, *placed.item, rect);
    }
    recordRectChange(sheet, std::move(undo));
}

// Evens out the gaps between items while keeping their sizes. Spans 0-10, 20-40 and 90-100 have
// first 0, last 100 and sum 40, so the gap is 60 / 2 = 30 and the items start at 0, 40 and 90.
void distributeSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog,
                                DistributeAxis axis) {
    std::vector<Placed> items = selectedWithIndex(dialog);
    // Two items have no third between them to space out; the test also keeps the divisor below
    // from being 0.
    if (items.size() < 3)
        return;
    const bool horizontal = axis == DistributeAxis::horizontal;
    auto start = [horizontal](const DesignRect& rect) { return horizontal ? rect.left : rect.top; };
    auto end = [horizontal](const DesignRect& rect) {
        return horizontal ? rect.right : rect.bottom;
    };
    auto undo = undoFor(dialog, items);
    int first = 32767;
    int last = -32767;
    int sum = 0;
    for (const Placed& placed : items) {
        const DesignRect rect = dlgItemRect(*placed.item);
        first = std::min(first, start(rect));
        last = std::max(last, end(rect));
        sum += end(rect) - start(rect);
    }
    // Whole units only: 61 free units over two gaps give 30 each, and the last item then ends 1
    // unit before last.
    const int gap = (last - first - sum) / static_cast<int>(items.size() - 1);
    // Items that together are longer than the span leave no room for gaps, so they stay where they
    // are.
    if (last - first - sum >= 0) {
        // Sorted by position, since chain order need not follow the screen; items with equal
        // starts keep their chain order. Only this vector is sorted: the chain is untouched, and
        // the undo was filled earlier with each item's own index.
        std::stable_sort(items.begin(), items.end(), [&](const Placed& a, const Placed& b) {
            return start(dlgItemRect(*a.item)) < start(dlgItemRect(*b.item));
        });
        int position = first;
        for (const Placed& placed : items) {
            DesignRect rect = dlgItemRect(*placed.item);
            const int shift = position - start(rect);
            (horizontal ? rect.left : rect.top) += shift;
            (horizontal ? rect.right : rect.bottom) += shift;
            placeItem(dialog, *placed.item, rect);
            // rect already holds the shifted edges, so the next item starts one gap after this
            // one's new end.
            position = end(rect) + gap;
        }
    }
    recordRectChange(sheet, std::move(undo));
}

// The front is the end of the chain, the part handleAtPoint searches first.
void bringSelectedDlgItemsToFront(SheetDialogRecord& dialog) {
    partitionChain(dialog, true);
}

void sendSelectedDlgItemsToBack(SheetDialogRecord& dialog) {
    partitionChain(dialog, false);
}

// The target is the item's place in the finished chain: moving 0 to 2 in A B C D gives B C A D.
// Indexes out of range leave the order as it was.
void moveDlgItemInChain(SheetDialogRecord& dialog, int from, int to) {
    std::vector<std::unique_ptr<DialogItem>> items = detachChain(dialog);
    const int count = static_cast<int>(items.size());
    if (from >= 0 && from < count && to >= 0 && to < count && from != to) {
        // Moved out before the erase, which would otherwise delete the item.
        std::unique_ptr<DialogItem> moved = std::move(items[static_cast<std::size_t>(from)]);
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, std::move(moved));
    }
    // Outside the condition because the chain has been taken apart in either case and must be
    // linked again.
    attachChain(dialog, std::move(items));
}

// The caller becomes the owner of the selected items, which keep their order, their selected flag
// and their old index. The rest are linked again and numbered from 0.
std::vector<std::unique_ptr<DialogItem>> takeSelectedDlgItems(SheetDialogRecord& dialog) {
    std::vector<std::unique_ptr<DialogItem>> kept;
    std::vector<std::unique_ptr<DialogItem>> taken;
    for (auto& item : detachChain(dialog))
        (item->hasFlag(kDlgItemSelected) ? taken : kept).push_back(std::move(item));
    attachChain(dialog, std::move(kept));
    return taken;
}

// Walks to the first empty link, which is firstItem itself in an empty dialog. The item should
// come with a null next, since only its own index is set. The dialog owns it afterwards, and the
// returned reference lasts as long as the item stays alive.
DialogItem& appendDlgItem(SheetDialogRecord& dialog, std::unique_ptr<DialogItem> item) {
    std::unique_ptr<DialogItem>* tail = &dialog.firstItem;
    int index = 0;
    while (*tail) {
        tail = &(*tail)->next;
        ++index;
    }
    item->index = index;
    *tail = std::move(item);
    return **tail;
}
