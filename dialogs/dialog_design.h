#pragma once
// The geometry of a dialog in design mode: which item or selection handle
// lies under a point, what a rubber band selects, and the edits of the item
// rectangles (move, resize, align, same size, distribute) with their undo
// entries. The window code draws and forwards the mouse; the records change
// here, and controls follow through the design view (dialog_design_undo.h).

#include "dialogs/dialog_layout.h"
#include "sheet/dialog_records.h"

#include <memory>
#include <vector>

struct CharacterSheet;

struct DesignRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DesignRect&) const = default;
};

// The corners of a selection frame, in the order they are tried.
enum HandleCorner : int {
    kHandleNone = -1,
    kHandleTopLeft = 0,
    kHandleBottomLeft = 1,
    kHandleBottomRight = 2,
    kHandleTopRight = 3,
};

// Half the side of a handle square around a corner.
constexpr int kHandleReach = 2;

DesignRect dlgItemRect(const DialogItem& item);
// The rectangle spanned by two points in whatever order.
DesignRect rectFromCorners(int x1, int y1, int x2, int y2);
void setDlgItemRectRecord(DialogItem& item, const DesignRect& rect);

struct DesignPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DesignPoint&) const = default;
};
DesignPoint handleCornerPoint(const DesignRect& rect, int corner);
int oppositeHandleCorner(int corner);

std::vector<DialogItem*> dialogItemsInOrder(SheetDialogRecord& dialog);
std::vector<DialogItem*> selectedDlgItems(SheetDialogRecord& dialog);
int selectedDlgItemCount(const SheetDialogRecord& dialog);
// The item at that place in the chain, or null.
DialogItem* dlgItemAt(SheetDialogRecord& dialog, int index);
int dlgItemIndex(const SheetDialogRecord& dialog, const DialogItem& item);

struct HandleHit {
    DialogItem* item = nullptr;
    int index = -1;
    int corner = kHandleNone;
};
// The handle of a selected item under the point: items from last to first,
// corners in HandleCorner order.
HandleHit handleAtPoint(SheetDialogRecord& dialog, int x, int y);
// The handle of this item under the point, when it is selected.
int itemHandleAtPoint(const DialogItem& item, int x, int y);

void setDlgItemSelected(DialogItem& item, bool on);
void setAllDlgItemsSelected(SheetDialogRecord& dialog, bool on);
// Selects every item whose rectangle meets the band; touching counts.
void selectDlgItemsInBand(SheetDialogRecord& dialog, const DesignRect& band);

// Moves every selected item by dx, dy with one undo entry (change kind 2).
// Nothing happens, and nothing is recorded, without a selection.
void moveSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog, int dx, int dy);

// Gives one item the rectangle spanned by the points, with an undo entry of
// its own (change kind 2).
void resizeDlgItem(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item,
                   const DesignPoint& fixed, const DesignPoint& moving);

enum class AlignEdge { left, right, top, bottom };
enum class SizeTarget { smallestHeight, largestHeight, smallestWidth, largestWidth };
enum class DistributeAxis { horizontal, vertical };

// These work on the selected items; each records one undo entry (change
// kind 2) and marks the sheet modified; none acts without a selection.
void alignSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog, AlignEdge edge);
void sizeSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog, SizeTarget target);
// Needs three selected items. With widths (heights) that add up to more
// than the span nothing moves, but the entry is still recorded.
void distributeSelectedDlgItems(CharacterSheet& sheet, SheetDialogRecord& dialog,
                                DistributeAxis axis);

// Chain order is tab and stacking order. These reorder the chain and number
// the items by their new places; the caller renumbers the controls.
void bringSelectedDlgItemsToFront(SheetDialogRecord& dialog);
void sendSelectedDlgItemsToBack(SheetDialogRecord& dialog);
// Takes the item at `from` out of the chain and puts it at `to`.
void moveDlgItemInChain(SheetDialogRecord& dialog, int from, int to);
// Detaches the selected items from the chain, in chain order.
std::vector<std::unique_ptr<DialogItem>> takeSelectedDlgItems(SheetDialogRecord& dialog);
// Appends the item to the chain as its last item.
DialogItem& appendDlgItem(SheetDialogRecord& dialog, std::unique_ptr<DialogItem> item);
