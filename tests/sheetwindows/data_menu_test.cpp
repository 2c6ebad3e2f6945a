/*
 * Checks how a sheet's dialogs and lists become data menu lines, with command numbers and the '&'
 * before each mnemonic.
 */
#include "sheetwindows/data_menu.h"

#include "sheet/character_sheet.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> captions(const CharacterSheet& sheet) {
    std::vector<std::string> result;
    for (const DataMenuLine& line : dataMenuLines(sheet))
        result.push_back(line.separator ? "-" : line.caption);
    return result;
}

TEST(DataMenuTest, LaterEntriesChooseTheirMnemonicsFirst) {
    CharacterSheet sheet;
    sheet.dialogCount = 1;
    sheet.dialogs[0].name = "Portrait";
    sheet.listCount = 3;
    sheet.lists[0].name = "Skills";
    sheet.lists[1].name = "Spells";
    sheet.lists[2].name = "Kit";
    sheet.lists[2].menuChar = "t";
    buildDefaultDataMenu(sheet);
    // Going from the last entry up, Kit gets its own t, Spells takes S, Skills finds S taken and
    // falls back to k, and Portrait takes P.
    EXPECT_EQ(captions(sheet),
              (std::vector<std::string>{"&Portrait", "-", "S&kills", "&Spells", "Ki&t"}));
    std::vector<DataMenuLine> lines = dataMenuLines(sheet);
    // A command is a base plus the entry's index: 1700 for dialog 0, and 1800 + 2 for list 2.
    EXPECT_EQ(lines[0].command, 1700);
    EXPECT_EQ(lines[4].command, 1802);
}

TEST(DataMenuTest, AMenuCharacterTheNameLacksAndStaleEntriesAreHandled) {
    CharacterSheet sheet;
    sheet.listCount = 1;
    sheet.lists[0].name = "Gear";
    sheet.lists[0].menuChar = "z";
    // List 5 and dialog 2 do not exist in this sheet, so their entries give no line. Gear has no
    // z, so its first letter is marked instead.
    sheet.dataMenu = {{kDataMenuList, 0}, {kDataMenuList, 5}, {kDataMenuDialog, 2}};
    EXPECT_EQ(captions(sheet), std::vector<std::string>{"&Gear"});
}

} // namespace
