/*
 * Answers layout questions about dialog items from their records and character sizes alone: focus
 * kinds, control heights, the item under a point, and rescaling to another font cell.
 */
#include "dialogs/dialog_layout.h"

#include "sheet/dialog_records.h"

#include <algorithm>
#include <limits>

bool isInputDlgItemKind(int32_t kind) {
    switch (kind) {
    case kDlgItemList:
    case kDlgItemCheckbox:
    case kDlgItemEditText:
    case kDlgItemEditVar:
    case kDlgItemComboBox:
    case kDlgItemButton:
        return true;
    default:
        return false;
    }
}

bool editControlIsMultiLine(int height, int charHeight) {
    // With a character height of 16 the limit is 2 * 16 + 8 = 40: 40 is multi-line, 39 is not.
    return height >= 2 * charHeight + 8;
}

int listControlHeight(int height, int charHeight) {
    return std::max(height, charHeight + 9);
}

DialogItem* dlgItemFromPoint(SheetDialogRecord& dialog, int x, int y, int* index) {
    DialogItem* found = nullptr;
    int position = 0;
    // The search goes on after a hit, so that a later item, which lies on top, replaces an earlier
    // one. Right and bottom edges are outside, and index keeps its value when nothing is hit.
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get(), ++position) {
        if (x >= item->x && x < item->x + item->width && y >= item->y &&
            y < item->y + item->height) {
            found = item;
            if (index)
                *index = position;
        }
    }
    return found;
}

namespace {

// value * newMeasure / oldMeasure rounded half up, in whole numbers so that an
// exact half is always seen as one.
int16_t scaledCoordinate(int value, int newMeasure, int oldMeasure) {
    if (oldMeasure <= 0)
        return static_cast<int16_t>(value);
    // Doubling both sides adds the half without fractions: 7 scaled from 2 to 3 is 10.5, computed
    // as (2 * 7 * 3 + 2) / 4 = 11.
    const long long numerator = 2LL * value * newMeasure + oldMeasure;
    const long long denominator = 2LL * oldMeasure;
    long long scaled = numerator / denominator;
    // Division cuts toward zero, so a negative result with a remainder is taken down one to get
    // the floor: -1 scaled from 3 to 4 gives -5 / 6, cut to 0, then -1.
    if (numerator % denominator != 0 && numerator < 0)
        --scaled;
    return static_cast<int16_t>(std::clamp<long long>(scaled, std::numeric_limits<int16_t>::min(),
                                                      std::numeric_limits<int16_t>::max()));
}

} // namespace

void rescaleDialogLayout(SheetDialogRecord& dialog, int oldCharWidth, int oldCharHeight,
                         int newCharWidth, int newCharHeight) {
    auto across = [&](int value) { return scaledCoordinate(value, newCharWidth, oldCharWidth); };
    auto down = [&](int value) { return scaledCoordinate(value, newCharHeight, oldCharHeight); };
    dialog.clientWidth = across(dialog.clientWidth);
    dialog.clientHeight = down(dialog.clientHeight);
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get()) {
        item->x = across(item->x);
        item->width = across(item->width);
        item->y = down(item->y);
        item->height = down(item->height);
    }
}
