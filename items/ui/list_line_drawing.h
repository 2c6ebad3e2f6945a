#pragma once
// Owner-drawn lines of item lists: tree connectors, markers for automatic
// items and sublists, and the item's text in the columns of its line format.

#include <windows.h>

#include <string_view>

struct CharacterSheet;
struct GameSystemRecord;
struct ItemRecord;

// The sublist bitmaps, the tree-line pen and the scratch symbol table live
// from the creation of the frame to its destruction.
void loadListDrawingResources(HINSTANCE instance);
void freeListDrawingResources();

// The height of the sublist markers: list lines are at least this high.
int listLineBitmapHeight();
// The width of the box a sublist's open/closed marker is drawn in.
int listLineMarkerWidth();

// Draws one line of a list box whose item data are item records. Selection
// display and tree lines as the window kind wants them; a list maximum of 1
// draws the selection only while the list box has the focus.
void drawListLine(const DRAWITEMSTRUCT& draw, GameSystemRecord* gameSystem, bool selectionDisplay,
                  bool treeLines, int listMaximum);

// Lays out and draws the columns of one line: the item's chosen format, or
// without an item the format (else the second format, else "%0ln") as a
// header line, whose labels may use the free room beside their columns.
void drawLineColumns(CharacterSheet* sheet, GameSystemRecord* gameSystem, HDC dc, const RECT& rect,
                     ItemRecord* item, bool selectionDisplay, std::string_view format,
                     std::string_view secondFormat);

// Draws the text in the column (align: kLineAlignLeft, kLineAlignRight or
// kLineAlignCentre), shortened with "..." when too wide; the drawn width.
int drawFittedText(HDC dc, std::string_view text, const RECT& rect, int align);
