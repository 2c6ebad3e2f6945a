/*
 * Parses short RTF strings and compares the text, fonts, error codes and HTML that come out. A
 * converter is first given the RTF through parseRtf and then asked for its results, while
 * rtfToHtml does both in one call. Table-driven cases get a new converter each, so nothing carries
 * over.
 */
#include "filters/rtf_converter.h"

#include <gtest/gtest.h>

namespace {

TEST(RtfConverterTest, ReadsTextFontsAndFormatsAndWritesThemAsHtml) {
    RtfConverter converter;
    ASSERT_EQ(converter.parseRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hi\\par}"), kRtfOk);
    EXPECT_EQ(converter.text(), "Hi\r\n");
    ASSERT_EQ(converter.fonts().size(), 1u);
    EXPECT_EQ(converter.fonts()[0].name, "Arial");
    // \fs20 is 10 points, since RTF counts in halves, and becomes size 2. The font is still open
    // when \par ends the paragraph, so its closing tag lands in the next one.
    EXPECT_EQ(converter.writeHtml(), "<p><font size=\"2\">Hi</p>\r\n<p></font></p>\r\n");
}

TEST(RtfConverterTest, ErrorsAreTheFirstFaultFound) {
    const struct {
        const char* rtf;
        int error;
    } cases[] = {
        {"{\\rtf1 a}}", kRtfStackUnderflow}, {"{\\rtf1 {a}", kRtfUnmatchedBrace},
        {"{\\rtf1 \\'4g}", kRtfInvalidHex},  {"{\\rtf1 a\\", kRtfEndOfFile},
        {"{\\rtf1 \\'41}", kRtfOk},
    };
    for (const auto& c : cases) {
        RtfConverter converter;
        EXPECT_EQ(converter.parseRtf(c.rtf), c.error) << c.rtf;
    }
}

TEST(RtfConverterTest, SkippedGroupsAndSpecialCharacters) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1 a{\\*\\unknown hidden}b}", "ab"},
        {"{\\rtf1 a{\\unknown kept}b}", "akeptb"},
        {"{\\rtf1 {\\info{\\title T}}x\\tab y\\line z\\'e9\\{\\}\\\\}", "x\ty\rz\xe9{}\\"},
        {"{\\rtf1 \\keep x\\par}", "x\r\n"},
        {"{\\rtf1 \\bin3 {}}x}", "{}}x"},
    };
    // \line reads back as a lone carriage return. \bin3 takes the next three bytes, {}}, as data,
    // so those braces open or close no group.
    for (const auto& c : cases) {
        RtfConverter converter;
        ASSERT_EQ(converter.parseRtf(c.rtf), kRtfOk) << c.rtf;
        EXPECT_EQ(converter.text(), c.text) << c.rtf;
    }
}

TEST(RtfConverterTest, HtmlShowsIndentsStylesAndEscapes) {
    EXPECT_EQ(rtfToHtml("{\\rtf1\\li1000 \\b a&b\\b0 <\\i c\\i0 >\\par\\pard y\\par}"),
              "<blockquote><blockquote><p><b>a&amp;b</b>&lt;<i>c</i>&gt;</p>\r\n"
              "</blockquote></blockquote><p>y</p>\r\n<p></p>\r\n");
    EXPECT_EQ(rtfToHtml("\\qc x\\line y"), "<p align=\"center\">x<br>\r\ny</p>\r\n");
}

TEST(RtfConverterTest, DeepGroupsAndLongTextsDoNotOverflow) {
    // A parser calling itself for every group could exhaust the stack at this depth.
    std::string rtf(200000, '{');
    rtf += "deep";
    rtf += std::string(200000, '}');
    RtfConverter converter;
    ASSERT_EQ(converter.parseRtf(rtf), kRtfOk);
    EXPECT_EQ(converter.text(), "deep");
}

} // namespace
