#include "mds/mds_cell_fit.h"

#include <algorithm>

namespace {

// One direction: a text larger than the cell gets the slack beyond its need,
// within the room; any other needs the cell. The editor grows when the text
// outgrows it and shrinks when it needs less, so that it does not resize on
// every key.
int fitExtent(int need, int current, int cell, int room, int slack) {
    const int wanted = need > cell ? std::max(cell, std::min(need + slack, room)) : cell;
    if (need > current || wanted < current)
        return wanted;
    return current;
}

} // namespace

CellEditorSize fitCellEditor(CellEditorSize need, CellEditorSize current, CellEditorSize cell,
                             CellEditorSize room) {
    return {
        fitExtent(need.width, current.width, cell.width, room.width, kCellEditorWidthSlack),
        fitExtent(need.height, current.height, cell.height, room.height, kCellEditorHeightSlack)};
}
