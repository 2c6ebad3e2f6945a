/*
 * Breaks text into words, lines and columns inside a rectangle, and draws it through the device
 * only when asked to. layoutTextBlock prepares the style; BlockLayout::run then measures one word
 * or table cell at a time and gathers them in words_ until the line is full, when outputLine
 * justifies and draws them. Lines that hold a formatting command are not shown but change the
 * style for what follows. The result is the offset where the unplaced text starts, the text's size
 * when nothing is left, or no value on failure.
 */
#include "dialogs/text_block_layout.h"

#include "core/host.h"
#include "textformat/formatting_commands.h"
#include "valuation/line_geometry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kTwipsPerInch = 1440;
// The break a broken horizontal rule leaves before a tab stop.
constexpr int kHlineGapTwips = 80;

// A piece of the current line: its offsets in the text and its x before justification.
// blanksBefore counts the line's blanks up to this word, not just those next to it: in "a b  c"
// the words have 0, 1 and 3.
struct Word {
    std::size_t start = 0;
    std::size_t end = 0;
    int x = 0;
    int blanksBefore = 0;
    // A table cell too wide for its column, shortened with an ellipsis.
    std::string shortened = {};
    bool isShortened = false;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool endsWord(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class BlockLayout {
  public:
    BlockLayout(TextBlockDevice& device, std::string_view text, TextStyle& style, bool draw,
                const TextBlockRect& rect)
        : device_(device), text_(text), style_(style), draw_(draw), rect_(rect) {}

    std::optional<std::size_t> run(const TextStyle& defaultStyle, bool continuation,
                                   TextBlockPoint* position);

  private:
    // Multiplying first keeps the fraction until the end: 720 twips at 96 pixels per inch give 48.
    int toPixelsX(int twips) const { return twips * device_.pixelsPerInchX() / kTwipsPerInch; }
    int toPixelsY(int twips) const { return twips * device_.pixelsPerInchY() / kTwipsPerInch; }

    bool commandLineAt(std::size_t at) const;
    void applyCommandLines();
    void applyCommandLine();
    void nextLineOrColumn();
    bool lineFits() const { return y_ + lineHeight_ <= bottom_; }
    bool startNextColumn();
    void outputLine(bool lastOfParagraph);
    std::string_view wordText(const Word& word) const;
    std::size_t wordEnd(bool& tabUnit);
    bool placeTableCell(std::size_t end, int width);
    void advanceTab();
    const TabStop* nextTabStop(int x) const;
    int tabTarget(const TabStop& stop, std::size_t tab) const;
    void moveToTabStop(const TabStop& stop);
    int tabStopX(const TabStop& stop) const;
    void drawRun(int x, int y, std::string_view run);
    void drawVerticalRules(int toY);
    void drawHorizontalRule();

    TextBlockDevice& device_;
    std::string_view text_;
    TextStyle& style_;
    bool draw_;
    TextBlockRect rect_;
    int quarterTurn_ = 0;
    int lineLength_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    int columns_ = 1;
    int column_ = 0;
    int columnWidth_ = 0;
    int spacing_ = 0;
    // columnLeft_ and right_ are the edges of the current column; leftMargin_ is its left edge
    // plus the left indent.
    int columnLeft_ = 0;
    int right_ = 0;
    int leftMargin_ = 0;
    int firstIndent_ = 0;
    int defaultTab_ = 0;
    int lineHeight_ = 0;
    int x_ = 0;
    int y_ = 0;
    std::size_t pos_ = 0;
    // Where a later call has to resume when the space runs out.
    std::size_t lineStart_ = 0;
    std::vector<Word> words_;
    int blanks_ = 0;
    // Where the current line began, first indent included; outputLine measures the line's width
    // from here.
    int lineStartX_ = 0;
    // Vertical rules are drawn in one stroke from this y when a column or the block ends.
    int rulesTop_ = 0;
    int lastFilledY_ = -1;
    // Set while a table cell wraps inside its column: how far the cell's
    // stop lies left of the right edge.
    int wrapAtTabOffset_ = 0;
    // The stop the last right, centred or decimal cell was placed against:
    // the next cell's stop lies beyond it.
    int placedStopX_ = 0;
    // Where the next tab, CR or LF lies, so that finding the end of each
    // table cell does not scan the rest of a long paragraph again.
    std::size_t nextCellBreak_ = std::string_view::npos;
};

// A line is a command only when nothing but blanks stands before its "@" and the lookup knows it;
// any other "@" line is laid out as text.
bool BlockLayout::commandLineAt(std::size_t at) const {
    while (at < text_.size() && isBlank(text_[at]))
        ++at;
    if (at >= text_.size() || text_[at] != '@')
        return false;
    const std::size_t end = text_.find_first_of("\r\n", at);
    const std::string line(text_.substr(at, end == std::string_view::npos ? end : end - at));
    return lookupFormattingCommand(line.c_str()) != 0;
}

void BlockLayout::applyCommandLines() {
    while (pos_ < text_.size() && commandLineAt(pos_))
        applyCommandLine();
    lineStart_ = pos_;
}

void BlockLayout::applyCommandLine() {
    std::size_t at = pos_;
    // Needs no check for the end of the text: commandLineAt has already found an "@" after the
    // blanks.
    while (isBlank(text_[at]))
        ++at;
    std::size_t end = text_.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
        end = text_.size();
    const std::string line(text_.substr(at, end - at));
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r')
        ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n')
        ++pos_;
    const int previousRules = static_cast<int>(style_.vlines.size());
    switch (applyFormattingCommand(nullptr, line.c_str(), nullptr, &style_)) {
    case kFormatBold:
    case kFormatBolditalic:
    case kFormatFace:
    case kFormatFont:
    case kFormatFontinfo:
    case kFormatItalic:
    case kFormatPlain:
        // Commands are applied only while words_ is empty, so a line does not mix two fonts.
        device_.selectFont(style_);
        break;
    case kFormatFirstindent:
    case kFormatParinfo:
        firstIndent_ = toPixelsX(style_.firstIndent);
        break;
    case kFormatLeftindent:
        leftMargin_ = columnLeft_ + toPixelsX(style_.leftIndent);
        break;
    case kFormatHline:
        drawHorizontalRule();
        break;
    case kFormatKeepnext:
        // With fewer than two lines left, y_ goes to the bottom. That makes lineFits() fail, so
        // run() takes the next column or stops. With bottom_ 100 and lines of 16 pixels, a y_ of
        // 70 moves on, as 102 is more than 100.
        if (y_ + 2 * lineHeight_ > bottom_)
            y_ = bottom_;
        break;
    case kFormatNeed: {
        // A need of zero or more is in twips, a negative one in lines: -3 with lines of 16 pixels
        // needs 48.
        const int need = style_.need >= 0 ? toPixelsY(style_.need) : -style_.need * lineHeight_;
        if (y_ + need > bottom_)
            y_ = bottom_;
        break;
    }
    case kFormatTextcolor:
        device_.setTextColor(style_.textColor);
        break;
    case kFormatVline:
        if (previousRules > 0)
            drawVerticalRules(y_);
        rulesTop_ = y_;
        break;
    default:
        break;
    }
}

// Turns a point of the layout into the device's: the lines run along the
// rectangle's height for a quarter turn, upwards from its bottom left.
void BlockLayout::drawRun(int x, int y, std::string_view run) {
    if (!draw_ || run.empty())
        return;
    // Only the first run of a line fills the background; filling again would paint over the words
    // already drawn on it.
    if (quarterTurn_ == 0 && style_.backOn && y > lastFilledY_) {
        device_.fillRect(columnLeft_, y, right_, y + lineHeight_, style_.backColor);
        lastFilledY_ = y;
    }
    // dx is the distance along the line and dy the distance down the lines. For one quarter turn
    // in a rectangle with left 0 and bottom 200, a point 30 along and 16 down is drawn at (16,
    // 170).
    const int dx = x - rect_.left;
    const int dy = y - rect_.top;
    switch (quarterTurn_) {
    case 1:
        device_.drawText(rect_.left + dy, rect_.bottom - dx, run);
        break;
    case 2:
        device_.drawText(rect_.right - dx, rect_.bottom - dy, run);
        break;
    case 3:
        device_.drawText(rect_.right - dy, rect_.top + dx, run);
        break;
    default:
        device_.drawText(x, y, run);
        break;
    }
}

void BlockLayout::drawVerticalRules(int toY) {
    if (!draw_)
        return;
    for (const VerticalRule& rule : style_.vlines) {
        // A negative position counts from the column's right edge, as it does for tab stops.
        const int x = rule.position >= 0 ? columnLeft_ + toPixelsX(rule.position)
                                         : right_ - toPixelsX(-rule.position);
        if (x >= columnLeft_ && x <= right_)
            device_.drawLine(x, rulesTop_, x, toY, std::max(1, toPixelsX(rule.thickness)));
    }
}

void BlockLayout::drawHorizontalRule() {
    if (!draw_)
        return;
    const int width = right_ - columnLeft_;
    // The sign of the length only picks the side: a negative one puts the rule against the right
    // edge. Zero, or more than the column holds, gives the full width.
    int length = toPixelsX(std::abs(style_.hlineLength));
    if (length == 0 || length > width)
        length = width;
    const int thickness = std::max(1, toPixelsY(style_.hlineThickness));
    int from = columnLeft_;
    if (style_.hlineLength < 0) {
        from = right_ - length;
    } else if (style_.hlineMode == 2) {
        from = columnLeft_ + (width - length) / 2;
    } else if (style_.hlineMode == 1) {
        // Broken before each left stop, so that a rule can underline the
        // columns of a table one by one.
        const int gap = toPixelsX(kHlineGapTwips);
        // With stops at 200 and 400, a gap of 5 and a rule from 0 to 600, the pieces are 0 to 195
        // and 200 to 395; the line after the branches draws 400 to 600.
        for (const TabStop& stop : style_.tabStops) {
            const int stopX = tabStopX(stop);
            if (stop.kind != kTabLeft || stopX <= from)
                continue;
            if (stopX >= columnLeft_ + length)
                break;
            if (stopX - gap > from)
                device_.drawLine(from, y_, stopX - gap, y_, thickness);
            from = stopX;
        }
        // from has moved right, so the length shrinks by as much and the rule's right end stays
        // where it was.
        length -= from - columnLeft_;
    }
    device_.drawLine(from, y_, from + length, y_, thickness);
}

// Moves on to the top of the next column; false after the last one.
bool BlockLayout::startNextColumn() {
    if (!style_.vlines.empty())
        drawVerticalRules(bottom_);
    if (column_ + 1 >= columns_)
        return false;
    ++column_;
    // The distance from the margin is carried over, so a first line keeps its indent when it moves
    // to the next column.
    const int fromMargin = x_ - leftMargin_;
    columnLeft_ += columnWidth_ + spacing_;
    // The last column ends at the block's own edge and so takes the pixels lost in the division:
    // 101 pixels in 3 columns with spacing 5 give widths of 30, 30 and 31.
    right_ = column_ + 1 == columns_ ? rect_.left + lineLength_ : columnLeft_ + columnWidth_;
    leftMargin_ = columnLeft_ + toPixelsX(style_.leftIndent);
    x_ = leftMargin_ + fromMargin;
    lineStartX_ += columnWidth_ + spacing_;
    for (Word& word : words_)
        word.x += columnWidth_ + spacing_;
    y_ = top_;
    rulesTop_ = top_;
    return true;
}

void BlockLayout::outputLine(bool lastOfParagraph) {
    if (!words_.empty()) {
        const Word& last = words_.back();
        // Words were placed as if left-aligned. Their final offset is worked out only here, once
        // the whole line is known.
        const int lineEnd = last.x + device_.textWidth(wordText(last));
        const int width = lineEnd - lineStartX_;
        int shift = 0;
        bool spread = false;
        switch (style_.justification) {
        case kJustifyRight:
            shift = right_ - lineEnd;
            break;
        case kJustifyCentre:
            shift = (right_ + columnLeft_) / 2 - width / 2 - lineStartX_;
            break;
        case kJustifyFull:
            spread = !lastOfParagraph && blanks_ > 0;
            break;
        default:
            break;
        }
        // Blanks after the last word are dropped, and not counted.
        const int counted = last.blanksBefore;
        spread = spread && counted > 0;
        const int extra = right_ - lineEnd;
        for (const Word& word : words_) {
            // The spare width is shared by blanks, not by words: with 12 pixels to spare, words
            // with 0, 1 and 3 blanks before them move by 0, 4 and 12. The last word gets it all
            // and so ends at the right edge.
            const int offset = spread ? extra * word.blanksBefore / counted : shift;
            drawRun(word.x + offset, y_, wordText(word));
        }
    }
    // A line without words takes up its height too, which makes an empty paragraph a blank line.
    // run() replaces x_ afterwards when a new paragraph begins.
    y_ += lineHeight_;
    x_ = leftMargin_;
    lineStartX_ = x_;
    words_.clear();
    blanks_ = 0;
    placedStopX_ = 0;
}

std::string_view BlockLayout::wordText(const Word& word) const {
    // The view points into the word itself, so it holds only as long as that word is neither
    // changed nor moved.
    if (word.isShortened)
        return word.shortened;
    return text_.substr(word.start, word.end - word.start);
}

// Where the word at pos_ ends. With tab stops, the text up to a tab is one
// unit, a table cell, unless a cell is already wrapping in its column.
std::size_t BlockLayout::wordEnd(bool& tabUnit) {
    tabUnit = false;
    if (!style_.tabStops.empty() && wrapAtTabOffset_ == 0) {
        // The stored break stays good as long as pos_ has not passed it; only then is the text
        // searched again.
        if (nextCellBreak_ == std::string_view::npos || nextCellBreak_ < pos_) {
            nextCellBreak_ = text_.find_first_of("\t\r\n", pos_);
            if (nextCellBreak_ == std::string_view::npos)
                nextCellBreak_ = text_.size();
        }
        if (nextCellBreak_ < text_.size() && text_[nextCellBreak_] == '\t') {
            tabUnit = true;
            return nextCellBreak_;
        }
    }
    std::size_t end = pos_;
    while (end < text_.size() && !endsWord(text_[end]))
        ++end;
    return end;
}

// Places the table cell pos_..end (ending at a tab) before its stop. A cell
// that reaches the stop wraps inside its column with wrap at tabs, and is
// shortened with an ellipsis otherwise. False when the cell is to be laid
// out again word by word.
bool BlockLayout::placeTableCell(std::size_t end, int width) {
    // The search starts beyond the last stop a cell was placed against, since x_ may still lie to
    // the left of that stop. target is where the text after the tab will begin, and so the limit
    // for this cell.
    const TabStop* stop = nextTabStop(std::max(x_, placedStopX_));
    const int target = stop ? tabTarget(*stop, end) : right_;
    // In a hanging first line the tab leads to the left margin rather than to the stop, so the
    // stop does not limit the cell.
    const bool hanging = stop && x_ < leftMargin_ && tabStopX(*stop) > leftMargin_;
    if (!stop || hanging || x_ + width < target) {
        if (end > pos_)
            words_.push_back({pos_, end, x_, blanks_});
        x_ += width;
        pos_ = end;
        advanceTab();
        return true;
    }
    const bool wrapTabs = (style_.paragraphFlags & kParagraphWrapTabs) != 0;
    if (wrapTabs && target > x_ && width < right_ - leftMargin_) {
        // run() takes this offset off the right edge, so the cell's words break at target: with
        // right_ 600 and target 200 it is 400. While it is not 0, wordEnd returns single words;
        // advanceTab sets it back at the cell's tab.
        wrapAtTabOffset_ = right_ - target;
        return false;
    }
    Word cell{pos_, end, x_, blanks_};
    cell.shortened = fitColumnText(text_.substr(pos_, end - pos_), std::max(0, target - x_),
                                   [this](std::string_view run) { return device_.textWidth(run); });
    cell.isShortened = true;
    // Where even the shortened text is too wide, the cell stays empty rather than run into the
    // next one.
    if (device_.textWidth(cell.shortened) > target - x_)
        cell.shortened.clear();
    words_.push_back(std::move(cell));
    pos_ = end;
    moveToTabStop(*stop);
    return true;
}

int BlockLayout::tabStopX(const TabStop& stop) const {
    const int x = stop.position >= 0 ? columnLeft_ + toPixelsX(stop.position)
                                     : right_ - toPixelsX(-stop.position);
    // Keeps a stop at least one pixel inside the column. The wrap offset taken from it is then
    // above 0, the value that means no cell is wrapping.
    return std::min(x, right_ - 1);
}

const TabStop* BlockLayout::nextTabStop(int x) const {
    // The first match in the list is taken, so the style has to hold its stops from left to right
    // for this to be the nearest one.
    for (const TabStop& candidate : style_.tabStops)
        if (tabStopX(candidate) > x)
            return &candidate;
    return nullptr;
}

// Where the text after a tab starts at the stop: right, centred and decimal
// stops place it against the stop.
int BlockLayout::tabTarget(const TabStop& stop, std::size_t tab) const {
    const int stopX = tabStopX(stop);
    std::size_t end = text_.find_first_of("\t\r\n", tab + 1);
    if (end == std::string_view::npos)
        end = text_.size();
    const std::string_view after = text_.substr(tab + 1, end - tab - 1);
    switch (stop.kind) {
    case kTabRight:
        return stopX - device_.textWidth(after);
    case kTabCentre:
        return stopX - device_.textWidth(after) / 2;
    case kTabDecimal: {
        // The text through its first group of digits goes before the stop, so "12.5" has its point
        // there. Without digits the whole text does, as at a right stop.
        std::size_t digits = after.find_first_of("0123456789");
        if (digits != std::string_view::npos)
            while (digits < after.size() && after[digits] >= '0' && after[digits] <= '9')
                ++digits;
        return stopX - device_.textWidth(after.substr(0, std::min(digits, after.size())));
    }
    default:
        return stopX;
    }
}

// Takes the tab at pos_ to the stop.
void BlockLayout::moveToTabStop(const TabStop& stop) {
    // Worked out before pos_ moves, because tabTarget reads the text that follows the tab.
    const int target = tabTarget(stop, pos_);
    ++pos_;
    if (stop.kind == kTabLeft) {
        x_ = target;
        return;
    }
    // Text too wide for the room before the stop starts at x_ instead of going back over the
    // previous cell.
    x_ = std::max(x_, target);
    placedStopX_ = tabStopX(stop);
}

// The tab at pos_ moves x to the next stop, or the next default position.
void BlockLayout::advanceTab() {
    // The tab ends the cell, and with it any wrapping inside its column.
    wrapAtTabOffset_ = 0;
    const TabStop* stop = nextTabStop(std::max(x_, placedStopX_));
    // A tab in a hanging first line reaches the left indent first.
    if (x_ < leftMargin_ && (!stop || tabStopX(*stop) > leftMargin_)) {
        ++pos_;
        x_ = leftMargin_;
        return;
    }
    if (stop) {
        moveToTabStop(*stop);
        return;
    }
    ++pos_;
    // Default stops are counted from the left margin. With the margin at 0 and a stop every 48
    // pixels, x_ 46 goes to 48, while 47 goes on to 96, as a single pixel would not separate the
    // texts. defaultTab_ is at least 1, so the division holds.
    x_ = ((x_ - leftMargin_ + 1) / defaultTab_ + 1) * defaultTab_ + leftMargin_;
}

std::optional<std::size_t> BlockLayout::run(const TextStyle& defaultStyle, bool continuation,
                                            TextBlockPoint* position) {
    quarterTurn_ = style_.angle / 900;
    // An angle outside the four quarter turns places nothing, and the 0 returned says that the
    // whole text is left.
    if (quarterTurn_ < 0 || quarterTurn_ > 3)
        return 0;
    const int width = rect_.right - rect_.left;
    const int height = rect_.bottom - rect_.top;
    // Turned a quarter, the lines run along the height and follow each other
    // across the width.
    lineLength_ = quarterTurn_ % 2 == 0 ? width : height;
    const int depth = quarterTurn_ % 2 == 0 ? height : width;
    if (lineLength_ <= 0)
        return 0;
    firstIndent_ = toPixelsX(style_.firstIndent);
    defaultTab_ = std::max(1, toPixelsX(style_.defaultTab ? style_.defaultTab : kDefaultTabTwips));
    columns_ = std::max<int>(1, style_.columns);
    if (columns_ > 1) {
        spacing_ = toPixelsX(style_.columnSpacing);
        // The spacing lies only between columns, so three columns lose it twice: 100 pixels with
        // spacing 5 leave 90, or 30 for each.
        columnWidth_ = (lineLength_ - (columns_ - 1) * spacing_) / columns_;
        if (columnWidth_ < 1) {
            showMessage("Zero column width");
            return std::nullopt;
        }
    }
    // The default font is selected only to measure its height, which serves when the style sets no
    // line height. The style's own font must be selected after it, as the text is measured and
    // drawn with that one.
    device_.selectFont(defaultStyle);
    const int defaultHeight = device_.fontHeight();
    device_.selectFont(style_);
    lineHeight_ = style_.lineHeight >= 1 ? toPixelsY(style_.lineHeight) : defaultHeight;
    lineHeight_ = std::max(1, lineHeight_);
    device_.setTextColor(style_.textColor);
    columnLeft_ = rect_.left;
    leftMargin_ = columnLeft_ + toPixelsX(style_.leftIndent);
    right_ = columnLeft_ + (columns_ > 1 ? columnWidth_ : lineLength_);
    // Text that continues a paragraph starts at the left margin; only a new paragraph gets the
    // first indent.
    x_ = continuation ? leftMargin_ : columnLeft_ + firstIndent_;
    lineStartX_ = x_;
    // Only y is taken from the position, so a block can follow below an earlier one in the same
    // rectangle.
    top_ = position ? position->y : rect_.top;
    bottom_ = rect_.top + depth;
    y_ = top_;
    rulesTop_ = y_;
    applyCommandLines();

    bool stopped = false;
    while (pos_ < text_.size()) {
        // Room is checked only at the start of a line. The check is made again after a change of
        // column, and lineStart_ already marks the text that would be left over.
        if (words_.empty() && !lineFits()) {
            lineStart_ = pos_;
            if (!startNextColumn()) {
                stopped = true;
                break;
            }
            continue;
        }
        bool tableCell = false;
        std::size_t end = wordEnd(tableCell);
        int wordWidth = device_.textWidth(text_.substr(pos_, end - pos_));
        // A word must end before the right edge, not on it. When other words are waiting, their
        // line goes out and the same word is measured again on the next one, as pos_ has not
        // moved.
        if (end > pos_ && x_ + wordWidth >= right_ - wrapAtTabOffset_) {
            if (!words_.empty()) {
                outputLine(false);
                lineStart_ = pos_;
                continue;
            }
            // A word wider than the line is cut where it stops fitting.
            while (end - pos_ > 1 && x_ + wordWidth >= right_ - wrapAtTabOffset_)
                wordWidth = device_.textWidth(text_.substr(pos_, --end - pos_));
            // At least one character is taken even if it does not fit, so pos_ moves on and the
            // loop comes to an end.
            words_.push_back({pos_, end, x_, blanks_});
            pos_ = end;
            outputLine(false);
            lineStart_ = pos_;
            continue;
        }
        if (tableCell) {
            // On false the wrap offset has been set and pos_ is unchanged, so the next round takes
            // the cell's first word.
            if (!placeTableCell(end, wordWidth))
                continue;
            if (pos_ >= text_.size()) {
                outputLine(true);
                break;
            }
            continue;
        }
        if (end > pos_)
            words_.push_back({pos_, end, x_, blanks_});
        x_ += wordWidth;
        pos_ = end;
        if (pos_ >= text_.size()) {
            outputLine(true);
            break;
        }
        const char terminator = text_[pos_];
        if (terminator == '\t') {
            advanceTab();
        } else if (terminator == '\r' || terminator == '\n') {
            if (text_[pos_] == '\r')
                ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n')
                ++pos_;
            outputLine(true);
            // Commands between paragraphs come before x_ is set, so that a new first indent
            // already counts for the next line.
            applyCommandLines();
            x_ = columnLeft_ + firstIndent_;
            lineStartX_ = x_;
            lineStart_ = pos_;
        } else {
            std::size_t blanksEnd = pos_;
            while (blanksEnd < text_.size() && text_[blanksEnd] == ' ')
                ++blanksEnd;
            const int blankWidth = device_.textWidth(text_.substr(pos_, blanksEnd - pos_));
            // Blanks that reach the right edge end the line and are skipped, so the next line does
            // not begin with them.
            if (x_ + blankWidth < right_) {
                x_ += blankWidth;
                blanks_ += static_cast<int>(blanksEnd - pos_);
                pos_ = blanksEnd;
            } else {
                pos_ = blanksEnd;
                outputLine(false);
                lineStart_ = pos_;
            }
        }
    }
    if (!style_.vlines.empty())
        drawVerticalRules(stopped ? bottom_ : y_);
    // Handing back the end point lets the caller place its next block below this one.
    if (position)
        *position = {x_, y_};
    return stopped ? lineStart_ : text_.size();
}

} // namespace

std::optional<std::size_t> layoutTextBlock(TextBlockDevice& device, bool keepStyle,
                                           std::string_view text, const TextStyle& defaultStyle,
                                           bool continuation, bool draw, const TextBlockRect& rect,
                                           TextBlockPoint* position, TextStyle* style) {
    TextStyle temporary;
    TextStyle* used = style ? style : &temporary;
    // A kept style carries the changes made by one block's commands into the next. A size of 0
    // marks a style not yet filled, which starts from the default even when it is to be kept.
    if (!style || !keepStyle || style->size == 0)
        if (!copyTextStyle(*used, defaultStyle))
            return std::nullopt;
    BlockLayout layout(device, text, *used, draw, rect);
    return layout.run(defaultStyle, continuation, position);
}
