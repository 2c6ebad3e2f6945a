/*
 * Converts RTF to plain text with font runs and paragraph formats, then breaks that text into
 * lines and pages of positioned pieces. readRichText does the first step and gives each distinct
 * font an index; layOutRichText does the second with a RichTextLayout that lives for one call and
 * asks the measurer for widths and heights. The layout moves a text position and matching run and
 * paragraph cursors forward, fills one line at a time, then aligns it and puts it on the current
 * page or a new one. Pieces hold offsets into the text and font indexes, not characters, so the
 * document is still needed to draw them.
 */
#include "printing/rich_text_layout.h"

#include "printing/printer_metrics.h"
#include "textformat/text_style.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

// In half points, so the limit is 1600 points.
constexpr int kLargestHalfPoints = 3200;
// A word is measured this many characters at a time, so that a text of one
// huge word costs no more than one of many short ones.
constexpr std::size_t kLongestMeasure = 256;

bool endsRichTextWord(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Sizes above the limit are cut to it: 5000 becomes 3200. The face comes separately because the
// format carries only a font number.
RichTextFont richTextFontOf(const RtfCharFormat& format, const std::string& face) {
    RichTextFont font;
    font.face = face;
    // \plain leaves no size: the control's default.
    font.halfPoints = format.size > 0 ? std::min(format.size, kLargestHalfPoints) : 24;
    font.bold = format.bold != 0;
    font.italic = format.italic != 0;
    font.underline = format.underline != 0;
    return font;
}

class RichTextLayout {
  public:
    // The document and the measurer are held by reference and the text as a view, so both must
    // outlive the layout; the area is copied.
    RichTextLayout(const RichTextDocument& document, RichTextMeasurer& measurer,
                   const RichTextArea& area)
        : document_(document), text_(document.text), measurer_(measurer), area_(area),
          metrics_(document.fonts.size()) {}

    // Good for one call, since the pages are moved out and the position stays at the end. Empty
    // text still gives one page, with no lines. The loop ends because every layOutLine call takes
    // at least one character.
    std::vector<RichTextPage> pages() {
        pages_.emplace_back();
        while (position_ < text_.size())
            layOutLine();
        return std::move(pages_);
    }

  private:
    // Where the line can end: after spaces or a tab.
    struct Break {
        std::size_t position = 0;
        std::size_t run = 0;
        // The piece count alone cannot restore the line, because text after the break may have
        // lengthened the last piece instead of adding one; its length at the break is kept as
        // well.
        std::size_t pieces = 0;
        std::size_t lastPieceLength = 0;
        int contentRight = 0;
    };

    struct Line {
        std::vector<RichTextPiece> pieces;
        int x = 0;            // where the next text goes, from the indent
        int contentRight = 0; // without the spaces that end it
    };

    // Fills the line until a line end, the end of the text or a full width, then hands it to
    // placeLine.
    void layOutLine() {
        const std::size_t lineStart = position_;
        const RtfParaFormat& format = paragraphAt(lineStart);
        const bool first = startsParagraph_;
        // A hanging indent cannot start left of the area: a left indent of 360 twips with a first
        // indent of -720 gives 0.
        const int left = std::clamp(toDeviceX(format.leftIndent + (first ? format.firstIndent : 0)),
                                    0, area_.width);
        const int available =
            std::max(1, area_.width - left - std::max(0, toDeviceX(format.rightIndent)));
        // Read before the loop moves the run cursor on; it gives a blank line its height.
        const int emptyLineFont = fontAt(lineStart);
        Line& line = line_;
        line.pieces.clear();
        line.x = 0;
        line.contentRight = 0;
        std::optional<Break> lastBreak;
        // Cleared once its old value is in first. From here on it records whether this line ends
        // its paragraph, which placeLine reads for the space after and the next line reads as its
        // own start.
        startsParagraph_ = false;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            // The pair ends a paragraph, a lone mark only a line, so the pair must be tested
            // first. In "a\nb\r\nc", b continues a's paragraph and c starts a new one.
            if (c == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
                position_ += 2;
                startsParagraph_ = true;
                break;
            }
            if (c == '\r' || c == '\n') {
                ++position_;
                break;
            }
            if (c == '\t') {
                // Stops are counted from the area's left edge while x runs from the indent, hence
                // adding and removing left. A tab adds no piece; it can carry x beyond the width,
                // and the next word then finds no room.
                line.x = nextTabStop(left + line.x) - left;
                ++position_;
                lastBreak = breakHere(line);
                continue;
            }
            if (!placeChunk(line, available, lineStart, lastBreak))
                break;
        }
        placeLine(line, format, left, available, emptyLineFont, first);
    }

    // Places the next word (or its next stretch in one font) and the spaces
    // after it; false when the line ends before it.
    bool placeChunk(Line& line, int available, std::size_t lineStart,
                    std::optional<Break>& lastBreak) {
        const int font = fontAt(position_);
        // Stops at a font change or the measuring limit. A word cut there has no spaces after it
        // and so records no break, which lets its parts move to the next line together.
        const std::size_t end =
            std::max(position_ + 1, std::min(runEnd(), position_ + kLongestMeasure));
        std::size_t wordEnd = position_;
        while (wordEnd < end && !endsRichTextWord(text_[wordEnd]))
            ++wordEnd;
        std::size_t spaceEnd = wordEnd;
        while (spaceEnd < end && text_[spaceEnd] == ' ')
            ++spaceEnd;
        if (wordEnd > position_) {
            const std::string_view word = text_.substr(position_, wordEnd - position_);
            const int room = std::max(0, available - line.x);
            const RichTextExtent extent = measurer_.measure(font, word, room);
            if (extent.width > room) {
                // Everything after the break leaves the line, including earlier parts of this word
                // in another font.
                if (lastBreak && lastBreak->position > lineStart) {
                    returnTo(*lastBreak, line);
                    return false;
                }
                // A word wider than the line breaks where the line is full.
                std::size_t taken = std::min(extent.fitting, word.size());
                // The first character of a line is taken even if it does not fit; otherwise a very
                // narrow area would never let the position advance.
                if (position_ == lineStart)
                    taken = std::max<std::size_t>(taken, 1);
                if (taken > 0) {
                    addPiece(line, position_, taken, font);
                    // The earlier extent is for the whole word, so the part that was taken is
                    // measured again, without a limit.
                    line.x += measurer_.measure(font, word.substr(0, taken), INT_MAX).width;
                    line.contentRight = line.x;
                    position_ += taken;
                }
                return false;
            }
            addPiece(line, position_, word.size(), font);
            line.x += extent.width;
            line.contentRight = line.x;
            position_ = wordEnd;
        }
        if (spaceEnd > wordEnd) {
            // Spaces past the right edge hang there unseen.
            if (line.x <= available) {
                addPiece(line, wordEnd, spaceEnd - wordEnd, font);
                line.x +=
                    measurer_.measure(font, text_.substr(wordEnd, spaceEnd - wordEnd), INT_MAX)
                        .width;
            }
            // Moves past the spaces even when they were not added, so the next line begins with a
            // word and not with leftover blanks.
            position_ = spaceEnd;
            lastBreak = breakHere(line);
        }
        return true;
    }

    Break breakHere(const Line& line) const {
        return {position_, run_, line.pieces.size(),
                line.pieces.empty() ? 0 : line.pieces.back().length, line.contentRight};
    }

    // The run cursor has to go back too, because fontAt only moves forward. In "ab cdef" with "ef"
    // in a second font that does not fit, the first piece has grown to 5 characters and returns to
    // 3, "ab" and its space. The x is left alone, as the line takes no more text.
    void returnTo(const Break& at, Line& line) {
        position_ = at.position;
        run_ = at.run;
        line.pieces.resize(at.pieces);
        if (!line.pieces.empty())
            line.pieces.back().length = at.lastPieceLength;
        line.contentRight = at.contentRight;
    }

    // Text that follows on directly in the same font lengthens the last piece; the character
    // skipped by a tab prevents that, so text after a tab gets its own x. Call it before advancing
    // line.x, which becomes the new piece's left edge.
    static void addPiece(Line& line, std::size_t start, std::size_t length, int font) {
        if (!line.pieces.empty()) {
            RichTextPiece& last = line.pieces.back();
            if (last.font == font && last.start + last.length == start) {
                last.length += length;
                return;
            }
        }
        line.pieces.push_back({start, length, font, line.x});
    }

    void placeLine(Line& line, const RtfParaFormat& format, int left, int available,
                   int emptyLineFont, bool first) {
        RichTextFontMetrics tallest = metricsOf(emptyLineFont);
        if (!line.pieces.empty()) {
            // Starts again from nothing so that only fonts with text on the line decide its
            // height.
            tallest = {};
            for (const RichTextPiece& piece : line.pieces) {
                const RichTextFontMetrics& metrics = metricsOf(piece.font);
                tallest.ascent = std::max(tallest.ascent, metrics.ascent);
                tallest.descent = std::max(tallest.descent, metrics.descent);
            }
        }
        // With 500 available and content ending at 300, justification 1 shifts the line by 200 to
        // the right edge and 2 shifts it by 100 to the centre; other values leave it at the left.
        const int spare = std::max(0, available - line.contentRight);
        const int shift = format.justification == 1   ? spare
                          : format.justification == 2 ? spare / 2
                                                      : 0;
        for (RichTextPiece& piece : line.pieces)
            piece.x += left + shift;
        const int height = std::max(1, tallest.ascent + tallest.descent);
        int before = first ? std::max(0, toDeviceY(format.spaceBefore)) : 0;
        // A page without lines accepts any line, so one taller than the area is still placed. With
        // a height of 100, 90 used, 5 before and a line of 12, the sum of 107 opens a new page,
        // where the space before is dropped.
        if (!pages_.back().lines.empty() && used_ + before + height > area_.height) {
            pages_.emplace_back();
            used_ = 0;
            before = 0;
        }
        // With nothing used, 10 before, an ascent of 20 and a descent of 5, the baseline is 30 and
        // the used height becomes 35.
        const int baseline = used_ + before + tallest.ascent;
        used_ = baseline + std::max(0, height - tallest.ascent);
        if (startsParagraph_)
            used_ += std::max(0, toDeviceY(format.spaceAfter));
        RichTextPage& page = pages_.back();
        // The line stores the index of its first piece in the page's list and a count, so it must
        // be added before its pieces are.
        page.lines.push_back({baseline, page.pieces.size(), line.pieces.size()});
        page.pieces.insert(page.pieces.end(), line.pieces.begin(), line.pieces.end());
    }

    // The result is strictly to the right of x: with a step of 48, 47 goes to 48 and 48 goes to
    // 96. The step is kept at 1 or more to avoid dividing by zero.
    int nextTabStop(int x) const {
        const int step = std::max(1, toDeviceX(kDefaultTabTwips));
        return (x / step + 1) * step;
    }

    // The runs are walked forward as the text is; a line that ends at an
    // earlier break steps back with its position.
    int fontAt(std::size_t position) {
        const auto& runs = document_.runs;
        while (run_ + 1 < runs.size() && runs[run_ + 1].start <= position)
            ++run_;
        return runs.empty() ? 0 : runs[run_].font;
    }

    // Valid only after fontAt has brought the run cursor to the current position.
    std::size_t runEnd() const {
        const auto& runs = document_.runs;
        return run_ + 1 < runs.size() ? runs[run_ + 1].start : text_.size();
    }

    // Only moves forward, which suffices because it is asked only about line starts and a line
    // never goes back to its own start or before. Text ahead of the first paragraph gets the plain
    // format, static so that the reference stays good.
    const RtfParaFormat& paragraphAt(std::size_t position) {
        static const RtfParaFormat kPlain;
        const auto& paragraphs = document_.paragraphs;
        while (paragraph_ + 1 < paragraphs.size() && paragraphs[paragraph_ + 1].start <= position)
            ++paragraph_;
        if (paragraphs.empty() || paragraphs[paragraph_].start > position)
            return kPlain;
        return paragraphs[paragraph_].format;
    }

    // Each font is asked about once. The list keeps its size from the constructor, so references
    // stay valid, and the index must lie within the document's fonts; even a blank line needs font
    // 0.
    const RichTextFontMetrics& metricsOf(int font) {
        std::optional<RichTextFontMetrics>& known = metrics_[static_cast<std::size_t>(font)];
        if (!known)
            known = measurer_.fontMetrics(font);
        return *known;
    }

    // The product is formed in 64 bits to avoid overflow; 720 twips at 96 pixels per inch give 48.
    int toDeviceX(int twips) const {
        return static_cast<int>(static_cast<long long>(twips) * area_.pixelsPerInchX /
                                kTwipsPerInch);
    }
    int toDeviceY(int twips) const {
        return static_cast<int>(static_cast<long long>(twips) * area_.pixelsPerInchY /
                                kTwipsPerInch);
    }

    const RichTextDocument& document_;
    std::string_view text_;
    RichTextMeasurer& measurer_;
    RichTextArea area_;
    std::vector<std::optional<RichTextFontMetrics>> metrics_;
    std::vector<RichTextPage> pages_;
    Line line_; // the line being laid out; its pieces' room is kept for the next
    std::size_t position_ = 0;
    std::size_t run_ = 0;
    std::size_t paragraph_ = 0;
    bool startsParagraph_ = true;
    int used_ = 0; // of the page's height
};

} // namespace

std::optional<RichTextDocument> readRichText(std::string_view rtf, const std::string& defaultFace) {
    RtfConverter converter;
    if (converter.parseRtf(rtf) != kRtfOk)
        return std::nullopt;
    // Fonts without a name are skipped and end up with the default face; if a number occurs twice,
    // the first name stays.
    std::unordered_map<int, std::string> faces;
    for (const RtfConverter::Font& font : converter.fonts())
        if (!font.name.empty())
            faces.emplace(font.number, font.name);
    const auto faceOf = [&](int number) {
        const auto found = faces.find(number);
        return found == faces.end() ? defaultFace : found->second;
    };
    RichTextDocument document;
    std::map<std::tuple<int, int, bool, bool, bool>, int> known;
    // Fonts are matched after their sizes are settled, so runs of size 0 and size 24 that agree
    // otherwise share one index. The face is left empty for the lookup and filled in only for a
    // new font.
    const auto indexOf = [&](const RtfCharFormat& format) {
        const RichTextFont font = richTextFontOf(format, "");
        const auto key =
            std::tuple(format.font, font.halfPoints, font.bold, font.italic, font.underline);
        // The index offered is the list's present size, so it is right only if the new font is
        // appended at once.
        const auto [at, added] = known.emplace(key, static_cast<int>(document.fonts.size()));
        if (added)
            document.fonts.push_back(richTextFontOf(format, faceOf(format.font)));
        return at->second;
    };
    for (const RtfConverter::Run& run : converter.runs())
        document.runs.push_back({run.position, indexOf(run.format)});
    // Guarantees a font 0, which the layout uses when there are no runs.
    if (document.fonts.empty())
        document.fonts.push_back(richTextFontOf({}, defaultFace));
    // A paragraph mark before the first character has no run of its own.
    if (document.runs.empty() || document.runs.front().start > 0)
        document.runs.insert(document.runs.begin(),
                             {0, document.runs.empty() ? 0 : document.runs.front().font});
    for (const RtfConverter::Paragraph& paragraph : converter.paragraphs())
        document.paragraphs.push_back({paragraph.start, paragraph.format});
    // Taken last, once the runs and paragraphs that refer to it have been copied.
    document.text = converter.takeText();
    return document;
}

std::vector<RichTextPage> layOutRichText(const RichTextDocument& document,
                                         RichTextMeasurer& measurer, const RichTextArea& area) {
    // The pages hold no references to the document or the measurer.
    return RichTextLayout(document, measurer, area).pages();
}
