#pragma once
// How far a cell editor of the macro data sheet grid grows or shrinks with
// its text: it keeps at least its cell's size, gains some slack when it
// widens so that it does not resize on every key, and stays inside the grid.

struct CellEditorSize {
    int width = 0;
    int height = 0;
    bool operator==(const CellEditorSize&) const = default;
};

// What the editor gains beyond its text's need once the text outgrows the
// cell.
constexpr int kCellEditorWidthSlack = 32;
constexpr int kCellEditorHeightSlack = 4;

// need: the text's size with the editor's margins (the cell's size for an
// empty text); room: from the editor's top left to the grid's far edges.
CellEditorSize fitCellEditor(CellEditorSize need, CellEditorSize current, CellEditorSize cell,
                             CellEditorSize room);
