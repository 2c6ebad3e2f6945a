/*
 * Runs one sizing function over a table of needed and current editor sizes while the cell and the
 * room stay fixed, comparing width and height separately so that a failure shows which side is
 * off.
 */
#include "mds/mds_cell_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* what;
    CellEditorSize need;
    CellEditorSize current;
    CellEditorSize expected;
};

TEST(CellEditorFit, GrowsWithSlackShrinksBackAndStaysInsideTheGrid) {
    const CellEditorSize cell{100, 18};
    const CellEditorSize room{300, 200};
    // The widths show a slack of 32: a need of 110 gives 142, a need of 130 then still fits in
    // 142, and 150 gives 182. A height that has to grow gains 4, so 34 gives 38. The room caps
    // both: 290 + 32 would be 322 and becomes 300.
    const FitCase cases[] = {
        {"an empty text keeps the cell", cell, cell, cell},
        {"a text that fits stays put", {60, 18}, cell, cell},
        {"a wider text gains the slack", {110, 18}, cell, {142, 18}},
        {"within the slack nothing moves", {130, 18}, {142, 18}, {142, 18}},
        {"past the slack it widens again", {150, 18}, {142, 18}, {182, 18}},
        {"never past the grid's edge", {290, 18}, {282, 18}, {300, 18}},
        {"a wrapped text grows down with a margin", {300, 34}, {300, 18}, {300, 38}},
        {"never below the grid", {300, 240}, {300, 38}, {300, 200}},
        {"a shorter text shrinks back", {110, 18}, {182, 38}, {142, 18}},
        {"but never below the cell", {10, 10}, {182, 38}, cell},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CellEditorSize fitted = fitCellEditor(c.need, c.current, cell, room);
        EXPECT_EQ(fitted.width, c.expected.width);
        EXPECT_EQ(fitted.height, c.expected.height);
    }
    // A cell wider than the room left keeps its own width.
    EXPECT_EQ(fitCellEditor({20, 18}, {120, 18}, {120, 18}, {80, 200}), (CellEditorSize{120, 18}));
}

} // namespace
