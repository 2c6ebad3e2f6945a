// Rich text read from RTF and laid out in lines and pages with a measurer
// whose every character is 10 units wide (12 in bold) and whose fonts are
// as tall as their size in half-points, with a quarter of that below the
// baseline; the area counts in twips.

#include "printing/rich_text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Keeps a reference to the document, because font numbers are indexes into its font list. The
// document must outlive the measurer and be the one that is laid out.
class FakeMeasurer : public RichTextMeasurer {
  public:
    explicit FakeMeasurer(const RichTextDocument& document) : document_(document) {}

    // The default size of 24 half-points gives 24 above the baseline and 6 below, so a plain line
    // is 30 high.
    RichTextFontMetrics fontMetrics(int font) override {
        const int size = document_.fonts[static_cast<std::size_t>(font)].halfPoints;
        return {size, size / 4};
    }

    // Returns how many characters fit in maxWidth, then the width of the whole text, not just of
    // the fitting part. For "abcdefghijkl" in 50 units that is 5 and 120. A negative maxWidth
    // counts as 0, since converting it to size_t would make everything fit.
    RichTextExtent measure(int font, std::string_view text, int maxWidth) override {
        measured += text.size();
        const int each = document_.fonts[static_cast<std::size_t>(font)].bold ? 12 : 10;
        const auto width = static_cast<int>(text.size()) * each;
        return {std::min(text.size(), static_cast<std::size_t>(std::max(0, maxWidth) / each)),
                width};
    }

    // Characters passed to measure over all calls, whether they fitted or not; the linear growth
    // test compares this total.
    std::size_t measured = 0;

  private:
    const RichTextDocument& document_;
};

RichTextArea areaOf(int width, int height) {
    return {width, height, 1440, 1440};
}

// Each piece as its x, b/i/u for its font and its text in quotes; lines
// apart by " / ", pages by " // ".
std::string describe(const RichTextDocument& document, const std::vector<RichTextPage>& pages) {
    std::string out;
    for (const RichTextPage& page : pages) {
        // Comparing addresses tells the first page from the rest, so separators stand only between
        // pages. An empty line adds nothing of its own and shows as two separators in a row.
        if (&page != &pages.front())
            out += " // ";
        for (const RichTextLine& line : page.lines) {
            if (&line != &page.lines.front())
                out += " / ";
            // Pieces are stored in one list for the page; a line names its share by first index
            // and count.
            for (std::size_t at = line.firstPiece; at < line.firstPiece + line.pieceCount; ++at) {
                const RichTextPiece& piece = page.pieces[at];
                if (at != line.firstPiece)
                    out += ' ';
                const RichTextFont& font = document.fonts[static_cast<std::size_t>(piece.font)];
                out += std::to_string(piece.x) + (font.bold ? "b" : "") + (font.italic ? "i" : "") +
                       (font.underline ? "u" : "") + "'" +
                       document.text.substr(piece.start, piece.length) + "'";
            }
        }
    }
    return out;
}

TEST(RichTextLayoutTest, LinesBreakAtSpacesParagraphsAndPages) {
    struct Case {
        const char* what;
        const char* rtf;
        int width;
        int height;
        const char* expected;
    };
    // Worked widths: in 75 units "aaa bbb" takes 70 and its trailing space may hang over, so "ccc"
    // moves down. "plain " is 60 wide and bold "bold" 48, which puts the next space at 108. "ab"
    // is 20 wide, so centring in 100 starts it at 40 and right alignment at 80. Tab stops lie 720
    // apart. A page of 70 takes two lines of 30, and a page of 10 still takes one, so layout
    // always moves on.
    const Case cases[] = {
        {"a line breaks at the last space that fits", R"({\rtf1 aaa bbb ccc})", 75, 1000,
         "0'aaa bbb ' / 0'ccc'"},
        {"a word wider than the line breaks where the line is full", R"({\rtf1 abcdefghijkl})", 50,
         1000, "0'abcde' / 0'fghij' / 0'kl'"},
        {"paragraph marks end lines, an empty paragraph is an empty line, a line break "
         "ends a line",
         R"({\rtf1 one\par\par two\line three\par})", 200, 1000, "0'one' /  / 0'two' / 0'three'"},
        {"a font changes mid-line", R"({\rtf1 plain {\b bold} {\i\ul end}})", 200, 1000,
         "0'plain ' 60b'bold' 108' ' 118iu'end'"},
        {"a word whose font changes moves to the next line whole", R"({\rtf1 aaaa bb{\b cc}})", 75,
         1000, "0'aaaa ' / 0'bb' 20b'cc'"},
        {"spaces at the end of a line hang past its edge", R"({\rtf1 aaa        bbb})", 50, 1000,
         "0'aaa        ' / 0'bbb'"},
        {"centred and right-aligned paragraphs", R"({\rtf1\qc ab\par\qr cd\par})", 100, 1000,
         "40'ab' / 80'cd'"},
        {"the first line has its own indent", R"({\rtf1\li20\fi-10 aaa bbb ccc\par})", 90, 1000,
         "10'aaa bbb ' / 20'ccc'"},
        {"a tab goes on to the next half inch", R"({\rtf1 a\tab b c\tab d})", 2000, 1000,
         "0'a' 720'b c' 1440'd'"},
        {"a page takes the lines that fit in its height", R"({\rtf1 one\par two\par three\par})",
         200, 70, "0'one' / 0'two' // 0'three'"},
        {"a line taller than the page takes a page of its own", R"({\rtf1 one\par two\par})", 200,
         10, "0'one' // 0'two'"},
        {"an empty text is one empty page", R"({\rtf1 })", 200, 1000, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::optional<RichTextDocument> document = readRichText(test.rtf, "Arial");
        ASSERT_TRUE(document);
        FakeMeasurer measurer(*document);
        // Made after the check above, as it binds to the document inside the optional.
        const std::vector<RichTextPage> pages =
            layOutRichText(*document, measurer, areaOf(test.width, test.height));
        EXPECT_EQ(describe(*document, pages), test.expected);
    }
}

// The larger font sets the height of the whole first line, "small" included. The second baseline
// comes to 144, so spacing after one paragraph and before the next add up rather than the larger
// one winning.
TEST(RichTextLayoutTest, ALineSitsOnOneBaselineUnderItsTallestFontWithParagraphSpacing) {
    const std::optional<RichTextDocument> document =
        readRichText(R"({\rtf1\sa40 small {\fs48 big}\par\sb20 next\par})", "Arial");
    ASSERT_TRUE(document);
    FakeMeasurer measurer(*document);
    const std::vector<RichTextPage> pages = layOutRichText(*document, measurer, areaOf(500, 1000));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines.size(), 2u);
    // 48 above the baseline and 12 below, 40 after the paragraph, 20 before
    // the next and its own 24 above.
    EXPECT_EQ(pages[0].lines[0].baseline, 48);
    EXPECT_EQ(pages[0].lines[1].baseline, 48 + 12 + 40 + 20 + 24);
}

// Runs share a font entry when face, size and style all agree. "e" returns to Arial 20 without
// bold and reuses entry 0, while "d" differs in size alone and gets entry 3. \f2 is not in the
// font table, so "c" takes the face passed to readRichText.
TEST(RichTextLayoutTest, FontsComeFromTheFontTableOnceEach) {
    const std::optional<RichTextDocument> document =
        readRichText(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\f0\fs20 a\f1 b\f2\b c)"
                     R"(\f0\b0 e\plain d})",
                     "Times New Roman");
    ASSERT_TRUE(document);
    // The space after a control word ends that word and is not part of the text.
    EXPECT_EQ(document->text, "abced");
    const std::vector<RichTextFont> expected = {
        {"Arial", 20, false, false, false},
        {"Courier New", 20, false, false, false},
        {"Times New Roman", 20, true, false, false},
        // \plain leaves the size to the default.
        {"Arial", 24, false, false, false},
    };
    EXPECT_EQ(document->fonts, expected);
    std::vector<int> fonts;
    for (const RichTextDocument::Run& run : document->runs)
        fonts.push_back(run.font);
    EXPECT_EQ(fonts, (std::vector<int>{0, 1, 2, 0, 3}));
}

TEST(RichTextLayoutTest, DamagedRtfIsRefused) {
    // Two groups are opened and only one is closed.
    EXPECT_FALSE(readRichText(R"({\rtf1 unclosed {\b group})", "Arial"));
    // \' must be followed by two hex digits.
    EXPECT_FALSE(readRichText(R"({\rtf1 bad \'zz hex})", "Arial"));
}

// A hostile text: one word as long as the text, then as many spaces, then
// many short words. Measuring grows with the text's length, not its square.
TEST(RichTextLayoutTest, MeasuringGrowsLinearlyWithTheText) {
    // Returns the characters measured for a text of three times the given length, and hands back
    // the line count through the reference.
    const auto measuredFor = [](std::size_t length, std::size_t& lines) {
        // A line of 600 units holds 60 characters, so the first word alone breaks into 834 lines
        // at length 50000. The spaces then hang at the end of one line, a long stretch that must
        // not be measured again and again.
        std::string rtf = "{\\rtf1 " + std::string(length, 'x') + std::string(length, ' ');
        for (std::size_t word = 0; word < length / 4; ++word)
            rtf += "abc ";
        rtf += "}";
        const std::optional<RichTextDocument> document = readRichText(rtf, "Arial");
        // ASSERT_TRUE cannot stand here: it returns without a value, and this lambda returns a
        // count.
        EXPECT_TRUE(document);
        FakeMeasurer measurer(*document);
        lines = 0;
        for (const RichTextPage& page : layOutRichText(*document, measurer, areaOf(600, 6000)))
            lines += page.lines.size();
        return measurer.measured;
    };
    std::size_t smallLines = 0;
    std::size_t largeLines = 0;
    const std::size_t small = measuredFor(50000, smallLines);
    const std::size_t large = measuredFor(200000, largeLines);
    // Shows that the longer text was really laid out, as little measuring would prove nothing if
    // lines were missing.
    EXPECT_GT(largeLines, 3 * smallLines);
    // Four times the text should cost about four times the measuring; quadratic growth would cost
    // about sixteen times. The limit of five leaves some room for rounding at line ends.
    EXPECT_LT(large, 5 * small);
}

} // namespace
