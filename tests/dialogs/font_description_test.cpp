/*
 * Checks the text that describes a font: face and size, then style names, then the colour, left
 * out when it is 0. Red is the low byte of a colour, so 0x00C08040 without a name reads R: 64, G:
 * 128, B: 192.
 */
#include "dialogs/font_description.h"

#include "sheet/sheet_list_record.h"

#include <gtest/gtest.h>

namespace {

TEST(FontDescriptionTest, NamesFaceSizeStylesAndColour) {
    struct Case {
        FontSpec font;
        const char* description;
    } cases[] = {
        {{"Garamond", 10, 0, 2, 0}, "Garamond 10"},
        {{"Arial", 12 | kFontBold | kFontItalic, 0, 0, 0}, "Arial 12, Bold, Italic"},
        {{"Arial", 8 | kFontUnderline | kFontStrikeOut, 0, 0, 0}, "Arial 8, Underline, Strikeout"},
        {{"Garamond", 10, 0, 2, 128}, "Garamond 10, Maroon"},
        {{"Garamond", 10, 0, 2, 0x808000}, "Garamond 10, Teal"},
        {{"Garamond", 10, 0, 2, 0xFFFFFF}, "Garamond 10, White"},
        {{"Garamond", 9 | kFontBold, 0, 2, 0x00C08040}, "Garamond 9, Bold, R: 64, G: 128, B: 192"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describeFont(c.font), c.description);
}

} // namespace
