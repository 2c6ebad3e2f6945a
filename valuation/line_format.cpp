/*
 * Lays out one list line from a format string and chooses which format applies to an item.
 * LineBuilder walks the format once, collecting all text in one string while each column records
 * its start and length in it; only at the end are the columns sorted by position and given right
 * edges. chooseLineFormat supplies the format, from the item's or list's own text or a built-in
 * default, with the list's chosen alternate format taking precedence. Alternate formats are
 * numbered from 1, and 0 means none is chosen.
 */
#include "valuation/line_format.h"

#include "core/text_compare.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/line_fields.h"

#include <algorithm>

namespace {

// Column offsets above this many character widths are off any screen.
constexpr int kMaxColumnOffset = 10000;

// Text beyond kMaxLineText is dropped silently; once the line is full, room is 0 and nothing more
// is added.
void appendBounded(std::string& text, std::string_view part) {
    std::size_t room = kMaxLineText - std::min(text.size(), kMaxLineText);
    text.append(part.substr(0, room));
}

int alignFromLetter(char letter) {
    switch (letter) {
    case 'c':
        return kLineAlignCentre;
    case 'r':
        return kLineAlignRight;
    // Any other letter, "l" included, aligns left.
    default:
        return kLineAlignLeft;
    }
}

// Holds references to the caller's context, rectangle, columns and text, so these must outlive it.
// There is at least one column from construction on, which is what makes columns_.back() valid
// throughout.
class LineBuilder {
  public:
    LineBuilder(const LineFieldContext& context, std::vector<LineColumn>& columns,
                std::string& text, const LineRect& rect, int charWidth)
        : context_(context), columns_(columns), text_(text), rect_(rect), charWidth_(charWidth) {
        columns_.assign(1, LineColumn{});
        text_.clear();
    }

    void run(std::string_view format) {
        std::size_t position = 0;
        while (position < format.size()) {
            char c = format[position];
            bool doubled = position + 1 < format.size() && format[position + 1] == c;
            // A doubled "%%" or "^^" stands for the character itself and must be tested before the
            // single forms. A single "%" opens a column and then reads a field; a single "^" adds
            // a field to the current column.
            if ((c == '%' || c == '^') && doubled) {
                appendBounded(text_, std::string_view(&c, 1));
                position += 2;
            } else if (c == '%') {
                position = readColumn(format, position + 1);
            } else if (c == '^') {
                position = appendField(format, position + 1);
            } else {
                appendBounded(text_, std::string_view(&c, 1));
                ++position;
            }
        }
        closeColumn();
        layOut();
    }

  private:
    // Reads an optional "-", the digits, an alignment letter and then a field code. With a right
    // edge of 400 and a character width of 8, "-5r" gives x = 400 - 40 - 4 = 356; with a left edge
    // of 10, "3l" gives 34.
    std::size_t readColumn(std::string_view format, std::size_t position) {
        bool fromRight = position < format.size() && format[position] == '-';
        if (fromRight)
            ++position;
        int offset = 0;
        // Limiting the offset after each digit keeps a long run of digits from overflowing the
        // int.
        for (; position < format.size() && format[position] >= '0' && format[position] <= '9';
             ++position)
            offset = std::min(offset * 10 + (format[position] - '0'), kMaxColumnOffset);
        if (position >= format.size())
            return position;
        int align = alignFromLetter(format[position++]);
        int x =
            fromRight ? rect_.right - offset * charWidth_ - 4 : rect_.left + offset * charWidth_;
        startColumn(x, align);
        return appendField(format, position);
    }

    void startColumn(int x, int align) {
        // While no text exists, the first column is moved instead of leaving an empty one before
        // it.
        if (text_.empty()) {
            columns_.back().x = x;
            columns_.back().align = align;
            return;
        }
        // At the column limit the field's text simply continues in the last column.
        if (columns_.size() >= kMaxLineColumns)
            return;
        // The old column must be measured before the push, because closeColumn works on the last
        // one.
        closeColumn();
        columns_.push_back(LineColumn{x, 0, align, static_cast<int>(text_.size()), 0});
    }

    void closeColumn() {
        LineColumn& column = columns_.back();
        column.length = static_cast<int>(text_.size()) - column.start;
    }

    std::size_t appendField(std::string_view format, std::size_t position) {
        if (position >= format.size())
            return position;
        field_.clear();
        position = readLineField(context_, format, position, field_);
        appendBounded(text_, field_);
        return position;
    }

    // Must follow the last closeColumn, since sorting changes which column is last. Starts and
    // lengths move with their columns, so the text stays as it is. Columns at 10 and 356, with
    // width 8 and right edge 400, end at 348 and 396.
    void layOut() {
        std::stable_sort(columns_.begin(), columns_.end(),
                         [](const LineColumn& a, const LineColumn& b) { return a.x < b.x; });
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            columns_[i].right =
                i + 1 < columns_.size() ? columns_[i + 1].x - charWidth_ : rect_.right - 4;
        }
    }

    const LineFieldContext& context_;
    std::vector<LineColumn>& columns_;
    std::string& text_;
    const LineRect& rect_;
    int charWidth_;
    std::string field_;
};

const ItemRecord& topLevelAncestor(const ItemRecord& item) {
    const ItemRecord* top = &item;
    while (top->parent)
        top = top->parent;
    return *top;
}

// The item's own format comes before the list's, and the defaults come last. Without a cost
// formula the default shows just the name and total cost.
std::string baseLineFormat(const ItemRecord& item, const SheetListRecord* list) {
    if (hasText(item.extras().format))
        return *item.extras().format;
    if (list && hasText(list->format))
        return *list->format;
    if (!hasText(item.costFormula))
        return "%0ln%-5rc";
    // Outside every sheet list (a data sheet's item) nothing is worked out:
    // the level and the cost formula say what the cost and value would be.
    return list ? "%0ln%-5rc%-10rv" : "%0ln%-5re%-10rf";
}

const AltFormatEntry* findNamedAltFormat(const AltFormatList& formats, const ItemText& name) {
    for (const AltFormatEntry& entry : formats) {
        // Case is ignored and a missing name counts as empty.
        if (equalTextNoCase(textOrEmpty(entry.name), textOrEmpty(name)))
            return &entry;
    }
    return nullptr;
}

const AltFormatEntry* findUnnamedAltFormat(const AltFormatList& formats) {
    for (const AltFormatEntry& entry : formats) {
        if (!hasText(entry.name))
            return &entry;
    }
    return nullptr;
}

// The list's chosen format with "$!" standing for the item's own unnamed
// format, or for its name when it has none.
std::string substituteOwnFormat(std::string_view format, const ItemRecord& item) {
    const AltFormatEntry* own = findUnnamedAltFormat(item.extras().altFormats);
    std::string_view replacement = own ? std::string_view(textOrEmpty(own->format)) : "^n";
    std::string result;
    std::size_t start = 0;
    // Only the list's format is searched, so a "$!" inside the replacement is not expanded again.
    // For an item without an unnamed format, "$!%-5rc" becomes "^n%-5rc".
    for (std::size_t found; (found = format.find("$!", start)) != std::string_view::npos;
         start = found + 2) {
        result.append(format.substr(start, found - start));
        result.append(replacement);
    }
    result.append(format.substr(start));
    return result;
}

} // namespace

int formatListLine(CharacterSheet* sheet, GameSystemRecord* gameSystem, ItemRecord* item,
                   std::vector<LineColumn>& columns, std::string_view format, std::string& text,
                   const LineRect& rect, int charWidth, bool useDisplayName) {
    LineFieldContext context{sheet, gameSystem, item, useDisplayName};
    LineBuilder(context, columns, text, rect, charWidth).run(format);
    return static_cast<int>(columns.size());
}

std::string chooseLineFormat(const ItemRecord& item, bool selectionDisplay) {
    if (selectionDisplay) {
        if (hasText(item.extras().shortFormat))
            return *item.extras().shortFormat;
        return item.isSublist() ? "%0ln" : "%0ln%-5rc";
    }
    // The list is taken from the outermost ancestor, so nested items follow the same alternate
    // format as their top-level item.
    const SheetListRecord* list = topLevelAncestor(item).list;
    std::string format = baseLineFormat(item, list);
    if (!list || list->altFormat < 1 ||
        list->altFormat > static_cast<int32_t>(list->altFormats.size()))
        return format;
    const AltFormatEntry& chosen = list->altFormats[list->altFormat - 1];
    // An item's own format of the chosen name replaces the list's entirely; otherwise the list's
    // is used with "$!" filled in.
    if (const AltFormatEntry* own = findNamedAltFormat(item.extras().altFormats, chosen.name))
        return textOrEmpty(own->format);
    return substituteOwnFormat(textOrEmpty(chosen.format), item);
}

int findAltFormatIndex(const AltFormatList& formats, std::string_view name) {
    // Without this test an empty name would match an entry that has no name.
    if (name.empty())
        return 0;
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (equalTextNoCase(textOrEmpty(formats[i].name), name))
            return static_cast<int>(i) + 1;
    return 0;
}

std::string_view listHeaderFormat(const SheetListRecord& list) {
    const int chosen = list.altFormat;
    // A valid choice uses its own header text even when that is empty; the list's header serves
    // only when no alternate is chosen.
    if (chosen > 0 && chosen <= static_cast<int>(list.altFormats.size()))
        return textOrEmpty(list.altFormats[static_cast<std::size_t>(chosen - 1)].third);
    return textOrEmpty(list.header);
}
