/*
 * Converts requirement texts into the lines a Requirements page lists and back again, with null
 * passed in place of a sheet. One helper parses a text and another reduces the resulting lines to
 * short strings, so a whole list can be compared at once. A line carries either a term or, when
 * its term is null, a separator's connector. The tests follow a text through both directions, then
 * look at the displayed wording, at separators in places that are refused, and at a text that
 * breaks off with a syntax error.
 */
#include "datasheets/requirement_page_lines.h"

#include "rules/requirement_lines.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A data sheet's item, as its property sheet reads it: no sheet.
std::vector<RequirementPageLine> linesOf(const char* text) {
    std::vector<RequirementPageLine> lines;
    EXPECT_TRUE(
        readRequirementPageLines(nullptr, nullptr, text, RequirementValues::keepText, lines))
        << text;
    return lines;
}

// The null term is what makes the line a separator; connector is kReqOr or kReqThen.
RequirementPageLine separator(int connector) {
    return {nullptr, connector};
}

std::vector<std::string> shown(const std::vector<RequirementPageLine>& lines) {
    std::vector<std::string> texts;
    for (const RequirementPageLine& line : lines) {
        // The separator's word is set first and replaced when the line has a term.
        std::string text = line.separator == kReqOr ? "OR" : "THEN";
        if (line.term) {
            EXPECT_TRUE(termText(*line.term, text));
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(RequirementPageLinesTest, TextsBecomeLinesAndComeBackUnchanged) {
    MessageRecorder messages;
    // A semicolon joins terms without a line of its own, so "Sword;Axe|Shield" gives four lines,
    // the third for the bar.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Sword|Axe~Shield", {"Sword", "OR", "Axe", "THEN", "Shield"}},
        {"Sword;Axe|Shield", {"Sword", "Axe", "OR", "Shield"}},
        {"!Skills:Riding;#2,Skills", {"!Skills:Riding", "#2,Skills"}},
        {"Ring@@*Gem", {"Ring@@*Gem"}},
        // Values that only a sheet could evaluate come back as written.
        {"Skills:Riding>=Strength+2", {"Skills:Riding>=Strength+2"}},
        {"#2,Skills:Combat>=level", {"#2,Skills:Combat>=level"}},
        {"Ring@@Gem<Power*2", {"Ring@@Gem<Power*2"}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<RequirementPageLine> lines = linesOf(text);
        EXPECT_EQ(shown(lines), expected) << text;
        std::optional<std::string> written;
        RequirementOrderError error;
        ASSERT_TRUE(writeRequirementPageLines(lines, written, error)) << text;
        EXPECT_EQ(written, std::string(text));
    }
    EXPECT_TRUE(messages.texts().empty());
}

TEST(RequirementPageLinesTest, ValuesKeptAsTextAreShownAsWritten) {
    const std::vector<RequirementPageLine> lines = linesOf("Skills:Riding>=Strength+2");
    ASSERT_TRUE(lines[0].term);
    EXPECT_EQ(describeRequirementTerm(*lines[0].term, nullptr, RequirementValues::keepText),
              "Skills: Riding >= Strength+2");
}

TEST(RequirementPageLinesTest, SeparatorsInTheWrongOrderAreRefused) {
    std::optional<std::string> written = "old";
    RequirementOrderError error;

    std::vector<RequirementPageLine> lines;
    lines.push_back(separator(kReqOr));
    lines.push_back(std::move(linesOf("Sword")[0]));
    ASSERT_TRUE(writeRequirementPageLines(lines, written, error));
    EXPECT_EQ(written, "|Sword"); // a leading OR is taken as it stands

    // The lines are now OR, THEN, Sword. The THEN at index 1 directly follows a separator, and
    // that index is what error.line reports.
    lines.insert(lines.begin() + 1, separator(kReqThen));
    EXPECT_FALSE(writeRequirementPageLines(lines, written, error));
    EXPECT_EQ(error.line, 1);
    EXPECT_EQ(error.caption, "Then Error");

    lines = linesOf("Sword");
    lines.push_back(separator(kReqThen));
    lines.push_back(separator(kReqOr));
    EXPECT_FALSE(writeRequirementPageLines(lines, written, error));
    EXPECT_EQ(error.caption, "OR Error");
    EXPECT_EQ(error.text, "OR cannot directly follow another OR or THEN");

    // Without the OR the list is Sword, THEN: a separator with nothing after it has a caption of
    // its own.
    lines.pop_back();
    EXPECT_FALSE(writeRequirementPageLines(lines, written, error));
    EXPECT_EQ(error.caption, "Order Error");
    // The three refused writes left the text of the last successful one in place.
    EXPECT_EQ(written, "|Sword");

    ASSERT_TRUE(writeRequirementPageLines({}, written, error));
    EXPECT_EQ(written, std::nullopt);
}

TEST(RequirementPageLinesTest, SyntaxErrorKeepsTheLinesBeforeIt) {
    MessageRecorder messages;
    std::vector<RequirementPageLine> lines;
    EXPECT_FALSE(readRequirementPageLines(nullptr, nullptr, "Sword;::bad",
                                          RequirementValues::keepText, lines));
    // "Sword" was read before the bad term and stays in the list.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(messages.texts().size(), 1u);
}

} // namespace
