// What filter output puts on the clipboard, and the rich text made of text
// with formatting lines.
#include "filters/filter_clipboard.h"
#include "filters/rtf_converter.h"
#include "tests/support/message_recorder.h"
#include "textformat/formatting_commands.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Gives the format names in the order of the entries, so the tests check that order too. The plain
// text entry is the one with an empty format name; it is shown as "CF_TEXT" to make the expected
// lists readable.
std::vector<std::string> formatsOf(const std::vector<ClipboardEntry>& entries) {
    std::vector<std::string> formats;
    for (const ClipboardEntry& entry : entries)
        formats.push_back(entry.format.empty() ? "CF_TEXT" : entry.format);
    return formats;
}

// The offsets in the header are byte positions in the finished block, after the change to UTF-8.
// The upper-case BODY tag with an attribute must still be found as the start of the body.
TEST(FilterClipboardTest, CfHtmlOffsetsPointAtTheFragmentAndCountUtf8Bytes) {
    const std::string html = "<html><BODY class=x>\r\n<p>caf\xe9</p></body></html>";
    const std::optional<std::string> block = buildCfHtml(html);
    ASSERT_TRUE(block);
    // Reads at most six characters after the key and lets stoul stop at the first one that is no
    // digit. Leading zeros do no harm, but the whole number must lie within those six characters.
    auto offset = [&](const char* key) {
        const std::size_t at = block->find(key);
        return std::stoul(block->substr(at + std::strlen(key), 6));
    };
    // The one byte \xe9 of the input has become two here, so the fragment is 12 bytes long. An end
    // offset counted before the conversion would fall one short.
    const std::string fragment = "<p>caf\xc3\xa9</p>";
    EXPECT_EQ(block->substr(offset("StartFragment:"), fragment.size()), fragment);
    EXPECT_EQ(offset("EndFragment:") - offset("StartFragment:"), fragment.size());
    EXPECT_EQ(block->substr(offset("StartHTML:"), 6), "<html>");
    EXPECT_EQ(offset("EndHTML:"), block->size());
    // The marker is 20 characters and its line break two more. Both stand before the start offset,
    // so the pasted fragment begins at the paragraph tag itself.
    EXPECT_EQ(block->substr(offset("StartFragment:") - 22, 22), "<!--StartFragment-->\r\n");
}

// The order of the entries counts: HTML goes before its plain text, rich text after it. "HTML
// Format" is matched by exact case, so "html format" gives a single entry under that name, while
// "rich text format" is recognised in lower case and keeps the filter's spelling.
TEST(FilterClipboardTest, TheFormatsFollowTheFiltersClipboardFormat) {
    MessageRecorder messages;
    FilterFile filter;
    const struct {
        const char* clipFormat;
        const char* output;
        std::vector<std::string> formats;
    } cases[] = {
        {"HTML Format", "<body>x</body>", {"HTML Format", "CF_TEXT"}},
        {"HTML Format", "no body", {"CF_TEXT"}},
        {"html format", "<body>x</body>", {"html format"}},
        {"rich text format", "{\\rtf1 x}", {"CF_TEXT", "rich text format"}},
        {"", "plain\r\n", {"CF_TEXT"}},
        {"", "@bold\r\nplain\r\n", {"CF_TEXT", "Rich Text Format"}},
    };
    for (const auto& c : cases) {
        filter.clipFormat = c.clipFormat;
        EXPECT_EQ(formatsOf(planFilterClipboard(filter, c.output)), c.formats) << c.output;
    }
    // One message for the whole table: it comes from the "no body" case, which falls back to plain
    // text alone.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "HTML is not properly formatted. <body> or </body> missing."});
    filter.clipFormat.clear();
    // The formatting line is left out of the plain text and acts on the rich text entry.
    EXPECT_EQ(planFilterClipboard(filter, "@bold\r\nplain\r\n")[0].data, "plain\r\n");
}

// A lone line feed gains its carriage return, an existing pair is not doubled, and both \line and
// \par of rich text become a line break. The text beside an HTML entry keeps its tags.
TEST(FilterClipboardTest, ThePlainTextEndsEveryLineWithCarriageReturnLineFeed) {
    FilterFile filter;
    const struct {
        const char* clipFormat;
        const char* output;
        const char* text;
    } cases[] = {
        {"Rich Text Format", "{\\rtf1 Skills:\\line Lore\\par Rope}", "Skills:\r\nLore\r\nRope"},
        {"HTML Format", "<body>notes\nmore</body>", "<body>notes\r\nmore</body>"},
        {"", "notes\nmore\r\n", "notes\r\nmore\r\n"},
        {"", "@bold\r\nnotes\nmore\r\n", "notes\r\nmore\r\n"},
    };
    for (const auto& c : cases) {
        filter.clipFormat = c.clipFormat;
        const std::vector<ClipboardEntry> entries = planFilterClipboard(filter, c.output);
        // Looked up by its empty format name because its place differs: second after an HTML
        // entry, first otherwise.
        const auto text = std::find_if(entries.begin(), entries.end(),
                                       [](const ClipboardEntry& e) { return e.format.empty(); });
        ASSERT_NE(text, entries.end()) << c.output;
        EXPECT_EQ(text->data, c.text) << c.output;
    }
}

// "xbold" has no @ in front, so it stays text. The other two lines starting with @ switch bold on
// and off and leave no text behind.
TEST(FilterClipboardTest, FormattedTextBecomesRichTextThatReadsBack) {
    RtfConverter converter;
    ASSERT_TRUE(
        converter.loadFormattedText("@bold\r\nHello\r\n@plain\r\nWorld\r\nxbold\r\n", nullptr));
    EXPECT_EQ(converter.text(), "Hello\r\nWorld\r\nxbold\r\n");
    const std::string rtf = converter.writeRtf();
    EXPECT_NE(rtf.find("\\b Hello"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\b0 World"), std::string::npos) << rtf;
    EXPECT_EQ(rtfToText(rtf), std::optional<std::string>("Hello\r\nWorld\r\nxbold\r\n"));

    TextStyle style;
    // Both commands add to the same style, which is then handed to the converter as the starting
    // style.
    ASSERT_GT(applyFormattingCommand(nullptr, "@font 'Arial' 10pt", nullptr, &style), 0);
    ASSERT_GT(applyFormattingCommand(nullptr, "@tabs 1 720 2 1440 3 2160", nullptr, &style), 0);
    RtfConverter styled;
    // False says that the text held no formatting line; the text is loaded all the same, as the
    // output below shows.
    EXPECT_FALSE(styled.loadFormattedText("a\\{b}\xe9\tc", &style));
    const std::string written = styled.writeRtf();
    // The tabs come in pairs of kind and position: 1 720 gives a right tab at 720, 2 1440 a
    // centred one and 3 2160 a decimal one.
    EXPECT_NE(written.find("\\tqr\\tx720\\tqc\\tx1440\\tqdec\\tx2160"), std::string::npos)
        << written;
    EXPECT_NE(written.find("{\\f0\\fnil\\fcharset0 Arial;}"), std::string::npos) << written;
    EXPECT_NE(written.find("a\\\\\\{b\\}\\'E9\\tab c"), std::string::npos) << written;
    freeTextStyle(style);
}

} // namespace

namespace {

TEST(FilterClipboardTest, TheSampleCopyFilterOutputBecomesTextAndRichText) {
    std::ifstream file(std::string(VELL_FIXTURES_DIR) + "/filters/tamsin_clipboard.txt",
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    FilterFile filter;
    const std::vector<ClipboardEntry> entries = planFilterClipboard(filter, bytes.str());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].data.find("@bold"), std::string::npos);
    // Rich text keeps no line feed that ends no paragraph.
    std::string paragraphs;
    // Copies the text without the line feeds that have no carriage return before them: "a\nb\r\n"
    // would give "ab\r\n". The test of i keeps the look back from going before the first byte.
    for (std::size_t i = 0; i < entries[0].data.size(); ++i)
        if (entries[0].data[i] != '\n' || (i > 0 && entries[0].data[i - 1] == '\r'))
            paragraphs += entries[0].data[i];
    EXPECT_EQ(rtfToText(entries[1].data), std::optional<std::string>(paragraphs));
}

} // namespace
