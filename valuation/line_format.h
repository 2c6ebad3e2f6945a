#pragma once
// The line-format language of item lists: which format an item's line uses,
// and the expansion of a format into the text and columns of one line.

#include "core/window_geometry.h"
#include "sheet/alt_format.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;
struct GameSystemRecord;
struct ItemRecord;
struct SheetListRecord;

using LineRect = PixelRect;

enum LineAlign : int {
    kLineAlignLeft = 0,
    kLineAlignRight = 2,
    kLineAlignCentre = 6,
};

// One column of a laid-out line: its text is text[start, start + length).
struct LineColumn {
    int x = 0;
    int right = 0;
    int align = kLineAlignLeft;
    int start = 0;
    int length = 0;

    bool operator==(const LineColumn&) const = default;
};

// A line has at most this many columns; further column directives add their
// text to the last one. Its text is cut at kMaxLineText characters.
constexpr std::size_t kMaxLineColumns = 10;
constexpr std::size_t kMaxLineText = 1024;

// Expands the format into text and columns, sorted by x, laid out in the
// rectangle with the font's average character width. Field codes that need
// an item give nothing without one. With useDisplayName, "n" shows the
// item's name with its alias. The number of columns.
int formatListLine(CharacterSheet* sheet, GameSystemRecord* gameSystem, ItemRecord* item,
                   std::vector<LineColumn>& columns, std::string_view format, std::string& text,
                   const LineRect& rect, int charWidth, bool useDisplayName);

// The format an item's line is drawn with: in selection display its short
// format or a default; otherwise its own format, its list's, or a default,
// replaced by the list's chosen alternate format when there is one.
std::string chooseLineFormat(const ItemRecord& item, bool selectionDisplay);

// The number (1-based) of the alternate format of that name, case aside; 0
// when none has it or the name is empty.
int findAltFormatIndex(const AltFormatList& formats, std::string_view name);

// The header line of a list's window: its chosen alternate format's header
// when it has one chosen, else the list's own.
std::string_view listHeaderFormat(const SheetListRecord& list);
