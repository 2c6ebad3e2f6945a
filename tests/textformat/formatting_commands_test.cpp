/*
 * Feeds single command lines to the formatting parser and checks what it reports and what it
 * changes. Lines go through a small helper into applyFormattingCommand, which writes to a
 * TextStyle or a FilterFile and returns the command's number, or -1 when it refuses the line. The
 * tests reuse one style or filter from line to line, so a check may depend on what earlier lines
 * left behind. Where messages matter, a MessageRecorder is created before the commands run, and
 * the order of its texts is part of the check.
 */
#include "textformat/formatting_commands.h"

#include "sheet/character_sheet.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Puts the line first and lets the sheet default to null, so that just the test comparing against
// a sheet has to pass one.
int apply(const char* line, FilterFile* filter, TextStyle* style,
          const CharacterSheet* sheet = nullptr) {
    return applyFormattingCommand(sheet, line, filter, style);
}

} // namespace

TEST(FormattingCommandsTest, LooksUpNamesAfterTheAtSignIgnoringCase) {
    EXPECT_EQ(lookupFormattingCommand("@bold"), kFormatBold);
    EXPECT_EQ(lookupFormattingCommand("@BgColor 1 2 3\r\n"), kFormatBgcolor);
    // A tab ends the command name as a blank does.
    EXPECT_EQ(lookupFormattingCommand("@wraptab\t1"), kFormatWraptab);
    // 0 stands for an unknown name, which is why valid command numbers start at 1.
    EXPECT_EQ(lookupFormattingCommand("@if x"), 0);
    // The whole word has to match; a known name as its beginning is not enough.
    EXPECT_EQ(lookupFormattingCommand("@boldx"), 0);
    EXPECT_EQ(lookupFormattingCommand(""), 0);
    // Command numbers have no gaps: whatever lies between 1 and kFormatCommandCount needs a name
    // that leads back to the same number.
    for (int command = 1; command <= kFormatCommandCount; ++command)
        EXPECT_EQ(
            lookupFormattingCommand((std::string("@") + formattingCommandName(command)).c_str()),
            command);
}

TEST(FormattingCommandsTest, StyleCommandsChangeTheStyle) {
    TextStyle style;
    EXPECT_EQ(apply("@bolditalic", nullptr, &style), kFormatBolditalic);
    EXPECT_EQ(style.styleBits, kStyleBold | kStyleItalic);
    apply("@plain", nullptr, &style);
    EXPECT_EQ(style.styleBits, 0);
    // A measure in lines is kept as a negative number, which tells 3 lines (-3) from 3 twips (3).
    apply("@need 3ln", nullptr, &style);
    EXPECT_EQ(style.need, -3);
    apply("@deftab 720", nullptr, &style);
    EXPECT_EQ(style.defaultTab, 720);
    apply("@leftindent word", nullptr, &style);
    EXPECT_EQ(style.leftIndent, 0);
    // 1in is 1440 twips, and the 3 selects kJustifyFull; the line end after it does no harm.
    apply("@parinfo 1in 3\r\n", nullptr, &style);
    EXPECT_EQ(style.firstIndent, 1440);
    EXPECT_EQ(style.justification, kJustifyFull);
    apply("@columns 2 1440", nullptr, &style);
    EXPECT_EQ(style.columns, 2);
    EXPECT_EQ(style.columnSpacing, 1440);
    // Colour parts keep their low byte, so 256 becomes 0. Red is the lowest byte: 255 + 0 * 256 +
    // 1 * 65536.
    apply("@textcolor 255 256 1", nullptr, &style);
    EXPECT_EQ(style.textColor, 255u + 0u * 256 + 1u * 65536);
    apply("@bgcolor 1 2 3", nullptr, &style);
    EXPECT_EQ(style.backOn, 1);
    EXPECT_EQ(style.backColor, 1u + 2u * 256 + 3u * 65536);
    // Without numbers the command switches the background off but keeps the last colour.
    apply("@bgcolor", nullptr, &style);
    EXPECT_EQ(style.backOn, 0);
    EXPECT_EQ(style.backColor, 1u + 2u * 256 + 3u * 65536);
    // Stops are read as pairs of kind and position: 0 at 1in, then 1 at -2cm, which is -1134
    // twips. The final 3 has no position and is dropped.
    apply("@tabs 0 1in 1 -2cm 3", nullptr, &style);
    ASSERT_EQ(style.tabStops.size(), 2u);
    EXPECT_EQ(style.tabStops[1].position, -1134);
    EXPECT_EQ(style.tabStops[1].kind, kTabRight);
    apply("@vline 10 1in", nullptr, &style);
    ASSERT_EQ(style.vlines.size(), 1u);
    EXPECT_EQ(style.vlines[0].thickness, 10);
    // A word that is no measure ends the list instead of reading as 0 forever.
    apply("@vline 10 1in 5 @ 7 8", nullptr, &style);
    // The pair 10 1in is kept, 5 fails for want of a position, and 7 8 is not reached. The size is
    // still 1 because the command replaces the earlier list instead of adding to it.
    ASSERT_EQ(style.vlines.size(), 1u);
    EXPECT_EQ(style.vlines[0].position, 1440);
    apply("@hline 2 20 -1in", nullptr, &style);
    EXPECT_EQ(style.hlineMode, 2);
    EXPECT_EQ(style.hlineLength, -1440);
    // The size is a measure (10pt is 200 twips), while the last two numbers are read as
    // hexadecimal: 31 gives 0x31 and ff gives 0xff.
    apply("@fontinfo 10pt 3 31 ff", nullptr, &style);
    EXPECT_EQ(style.size, 200);
    EXPECT_EQ(style.styleBits, 3);
    EXPECT_EQ(style.pitchAndFamily, 0x31);
    EXPECT_EQ(style.charSet, 0xff);
    apply("@wraptab 3", nullptr, &style);
    EXPECT_EQ(style.paragraphFlags, kParagraphWrapTabs);
}

TEST(FormattingCommandsTest, FontTakesAQuotedFaceASizeAndStyleLetters) {
    MessageRecorder messages;
    TextStyle style;
    // Bits that @font does not name are set beforehand, to show that it replaces the style instead
    // of adding to it.
    style.styleBits = kStyleUnderline | kStyleStrikeOut;
    EXPECT_EQ(apply("@font 'Arial' 10pt b i", nullptr, &style), kFormatFont);
    EXPECT_STREQ(style.faceName, "Arial");
    EXPECT_EQ(style.size, 200);
    EXPECT_EQ(style.styleBits, kStyleBold | kStyleItalic);

    // A face without an opening quote, or without a closing one as in the next line, makes the
    // command fail with -1.
    EXPECT_EQ(apply("@font Arial 10pt", nullptr, &style), -1);
    EXPECT_EQ(apply("@font \"Times 10pt", nullptr, &style), -1);
    // An unknown style letter is reported but does not fail the command: b still takes effect and
    // x is skipped.
    EXPECT_EQ(apply("@font \"Times\" 12pt bx", nullptr, &style), kFormatFont);
    EXPECT_EQ(style.styleBits, kStyleBold);
    ASSERT_EQ(messages.texts().size(), 3u);
    EXPECT_NE(messages.texts()[0].find("Unknown quoting character in @font: A"), std::string::npos);
    EXPECT_NE(messages.texts()[1].find("Missing end quote in @font"), std::string::npos);
    EXPECT_NE(messages.texts()[2].find("Unknown font style: x"), std::string::npos);
}

TEST(FormattingCommandsTest, FilterCommandsNeedAFilter) {
    FilterFile filter;
    EXPECT_EQ(apply("@margins 1in 2cm", &filter, &filter.style), kFormatMargins);
    EXPECT_EQ(filter.margins[kMarginLeft], 1440);
    EXPECT_EQ(filter.margins[kMarginRight], 1134);
    // Two measures fill the left and right margins; the top one, not given, remains 0.
    EXPECT_EQ(filter.margins[kMarginTop], 0);
    apply("@extension htm  \r\n", &filter, &filter.style);
    EXPECT_EQ(filter.extension, "htm");
    // The 40 characters are cut to kFilterNameLength.
    apply("@clipformat 0123456789012345678901234567890123456789", &filter, &filter.style);
    EXPECT_EQ(filter.clipFormat.size(), kFilterNameLength);
    apply("@landscape", &filter, &filter.style);
    EXPECT_EQ(filter.landscape, 1);
    // After C++ unescaping the line reads @trans \t \\t. The first word becomes a tab character,
    // the second a backslash followed by t, and escapeText doubles that backslash again.
    apply("@trans \\t \\\\t", &filter, &filter.style);
    apply("@trans < &lt;", &filter, &filter.style);
    ASSERT_EQ(filter.translations.size(), 2u);
    EXPECT_EQ(filter.translations[0].character, '\t');
    EXPECT_EQ(filter.translations[0].replacement, "\\t");
    EXPECT_EQ(escapeText(filter.translations[0].replacement), "\\\\t");
    EXPECT_EQ(filter.translations[1].replacement, "&lt;");

    TextStyle style;
    // Without a filter the command is still recognised and returns its number.
    EXPECT_EQ(apply("@landscape", nullptr, &style), kFormatLandscape);
}

TEST(FormattingCommandsTest, GameSystemAndSheetTypeMustMatchTheSheet) {
    MessageRecorder messages;
    CharacterSheet sheet;
    sheet.gameSystemName = "Emberfall";
    sheet.sheetType = "Character";
    FilterFile filter;
    // Names are compared without regard to case.
    EXPECT_EQ(apply("@gamesystem emberfall", &filter, &filter.style, &sheet), kFormatGamesystem);
    EXPECT_EQ(apply("@gamesystem Other", &filter, &filter.style, &sheet), -1);
    EXPECT_EQ(apply("@sheettype Monster", &filter, &filter.style, &sheet), -1);
    // With no sheet there is nothing to compare with, so the same line that failed above passes
    // and adds no message.
    EXPECT_EQ(apply("@gamesystem Other", &filter, &filter.style), kFormatGamesystem);
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_NE(messages.texts()[0].find("This filter uses the Other game system. The character "
                                       "sheet's game system is Emberfall."),
              std::string::npos);
    EXPECT_NE(messages.texts()[0].find("Line: "), std::string::npos);
    EXPECT_NE(messages.texts()[1].find("This filter is of type Monster."), std::string::npos);
}
