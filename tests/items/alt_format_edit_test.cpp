/*
 * Checks the rules for editing a list of named alternative formats and for showing it in a combo
 * box and a menu. checkAltFormat judges a proposed name and format, updateAltFormat then writes
 * the texts into an entry and reports whether anything changed, and listFormatMenu turns the list
 * and the current choice into menu lines. The tests share the constant list kFormats, and the one
 * that needs a third format works on a copy.
 */
#include "items/alt_format_edit.h"

#include <gtest/gtest.h>

namespace {

const AltFormatList kFormats{{"Short", "%0ln", ""}, {"Long", "%0ln%-5rc", "Name"}};

TEST(AltFormatEditTest, CheckRefusesEmptyFormatsAndReservedOrTakenNames) {
    struct Case {
        int index;
        const char* name;
        const char* format;
        std::optional<AltFormatProblem> expected;
    };
    // The index is the entry being edited, and -1 matches none. SHORT is refused for entry 1
    // because entry 0 has that name in another case, while entry 0 may keep it. An empty name is
    // allowed, an empty format isn't, and the messages quote the name as typed.
    const Case cases[] = {
        {-1, "Brief", "", AltFormatProblem{"Format may not be empty.", "Format Required"}},
        {-1, "dEFAULT", "%0ln",
         AltFormatProblem{"The name \"dEFAULT\" is reserved and may not be used. Please choose "
                          "another name.",
                          "Name Not Allowed"}},
        {1, "SHORT", "%0ln",
         AltFormatProblem{"The name \"SHORT\" is already in use. Please choose another name.",
                          "Duplicate Name"}},
        {0, "short", "%0ln", std::nullopt}, // its own name
        {-1, "", "%0ln", std::nullopt},
        {-1, "Brief", "%0ln", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkAltFormat(kFormats, c.index, c.name, c.format), c.expected) << c.name;
}

TEST(AltFormatEditTest, UpdateCopiesOnlyTextsThatDiffer) {
    AltFormatEntry entry{"Short", "%0ln", ""};
    // The format is the last argument here, though it is the second field of the entry. Equal
    // texts leave the entry alone and give false.
    EXPECT_FALSE(updateAltFormat(entry, "Short", "", "%0ln"));
    // A change of letter case alone counts as a difference, unlike in the check for taken names.
    EXPECT_TRUE(updateAltFormat(entry, "short", "", "%0ln"));
    EXPECT_EQ(entry, (AltFormatEntry{"short", "%0ln", ""}));
    EXPECT_TRUE(updateAltFormat(entry, "short", "Name", "%0lc"));
    EXPECT_EQ(entry, (AltFormatEntry{"short", "%0lc", "Name"}));
}

TEST(AltFormatEditTest, ComboTextNamesTheUnnamedFormatDefault) {
    EXPECT_EQ(altFormatComboText({"Short", "%0ln", ""}), "Short");
    EXPECT_EQ(altFormatComboText({"", "%0ln", ""}), "(Default)");
}

TEST(AltFormatEditTest, MenuWithoutFormatsHasOnlyADisabledDefault) {
    ListFormatMenu menu = listFormatMenu({}, 0);
    EXPECT_FALSE(menu.defaultEnabled);
    EXPECT_TRUE(menu.formats.empty());
}

TEST(AltFormatEditTest, MenuChecksTheChosenFormatAndShowsNamesAsWritten) {
    AltFormatList formats = kFormats;
    formats.push_back({"Cost & Value", "%0lc", ""});
    // Choices count from 1 in list order, so 2 checks Long, the second entry. 0 stands for the
    // default, as the last expectation shows.
    ListFormatMenu menu = listFormatMenu(formats, 2);
    EXPECT_TRUE(menu.defaultEnabled);
    EXPECT_FALSE(menu.defaultChecked);
    // A single & in a menu text would mark the next character as its shortcut, so it is doubled to
    // appear as written.
    EXPECT_EQ(menu.formats,
              (std::vector<ListFormatMenuEntry>{
                  {1, "Short", false}, {2, "Long", true}, {3, "Cost && Value", false}}));
    EXPECT_TRUE(listFormatMenu(formats, 0).defaultChecked);
}

} // namespace
