/*
 * Checks where shortcuts are looked up and which lines of a menu tree are shown. The two section
 * functions return pairs of file and section in order, from custom.sct over the files of the sheet
 * and the game system to the main file. appendShortcutLines() flattens parsed menus and asks a
 * callback which of them are open. The last test reads command arguments by index.
 */
#include "shell/shortcut_context.h"

#include <gtest/gtest.h>

#include <set>

TEST(ShortcutContextTest, ListSectionsAreSearchedFromCustomToTheMainFile) {
    using Names = std::vector<ShortcutSectionName>;
    // Four files with three sections each, the most specific section first. Only in custom.sct
    // does the section name start with the game system, and there Default goes without it.
    EXPECT_EQ(shortcutSectionSearch("Emberfall", "tamsin.sct", "List", "Skills", "vell.sct"),
              (Names{{"custom.sct", "Emberfall:List:Skills"},
                     {"custom.sct", "Emberfall:List"},
                     {"custom.sct", "Default"},
                     {"tamsin.sct", "List:Skills"},
                     {"tamsin.sct", "List"},
                     {"tamsin.sct", "Default"},
                     {"Emberfall.sct", "List:Skills"},
                     {"Emberfall.sct", "List"},
                     {"Emberfall.sct", "Default"},
                     {"vell.sct", "List:Skills"},
                     {"vell.sct", "List"},
                     {"vell.sct", "Default"}}));
    // Without a file of its own the sheet's step is left out.
    EXPECT_EQ(shortcutSectionSearch("G", "", "Dialog", "Main", "vell.sct").size(), 9u);
}

TEST(ShortcutContextTest, CommonSectionsComeFromEveryFileOfTheContext) {
    using Names = std::vector<ShortcutSectionName>;
    // The game system keeps its slash in the section name but loses it in the file name,
    // Emberfall.sct.
    EXPECT_EQ(commonShortcutSections("Ember/fall", "", "Dialog", "vell.sct"),
              (Names{{"custom.sct", "Ember/fall:Dialog:Common"},
                     {"custom.sct", "common"},
                     {"custom.sct", "Dialog:Common"},
                     {"Emberfall.sct", "common"},
                     {"Emberfall.sct", "Dialog:Common"},
                     {"vell.sct", "common"},
                     {"vell.sct", "Dialog:Common"}}));
    // The main context has no kind and no sheet.
    EXPECT_EQ(commonShortcutSections("", "", "", "vell.sct"),
              (Names{{"custom.sct", "common"}, {"vell.sct", "common"}}));
    EXPECT_EQ(mainShortcutFileName(""), "main.sct");
    EXPECT_EQ(mainShortcutFileName("vell.sct"), "vell.sct");
}

TEST(ShortcutContextTest, OpenMenusShowTheirChildrenWithTheirOwnStateSection) {
    ShortcutFile file;
    ASSERT_TRUE(
        parseShortcutText(file,
                          "[Main] menu Tools; menu Dice; menuitem Roll {UtilitiesDieRoller} "
                          "endmenu menuitem Names {UtilitiesNameFinder} endmenu "
                          "menu Closed; menuitem Hidden {FileOpen} endmenu",
                          "vell.sct"));
    // A key is the state section and the menu name joined by a bar; a menu not in the set counts
    // as open.
    std::set<std::string> closed{"Shortcuts\\MainStatus|Closed"};
    std::vector<ShortcutLine> lines;
    appendShortcutLines(
        file.findSection("Main")->entries, "Shortcuts\\MainStatus",
        [&](const std::string& section, const std::string& menu) {
            return !closed.count(section + "|" + menu);
        },
        lines);
    std::vector<std::string> shown;
    for (const ShortcutLine& line : lines)
        shown.push_back(line.entry->name + "@" + line.stateSection);
    // A menu comes before its children, and an open menu adds its name to their state section:
    // Roll lies in Dice, and Dice in Tools. Closed is listed itself, but its child Hidden is not.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Tools@Shortcuts\\MainStatus",
                         "Dice@Shortcuts\\MainStatus\\Tools",
                         "Roll@Shortcuts\\MainStatus\\Tools\\Dice",
                         "Names@Shortcuts\\MainStatus\\Tools",
                         "Closed@Shortcuts\\MainStatus",
                     }));
}

TEST(ShortcutContextTest, ArgumentsAreReadByIndex) {
    std::vector<std::string> texts{"template.cst", "Hero"};
    // Only the address of texts is stored, so texts must outlive arguments.
    CommandArguments arguments{kCommandArgumentsSignature, &texts};
    EXPECT_STREQ(getCommandArgument(&arguments, 1), "Hero");
    EXPECT_EQ(getCommandArgument(&arguments, 2), nullptr) << "the index equal to the count";
    EXPECT_EQ(getCommandArgument(nullptr, 0), nullptr);
    // Arguments that were never filled in give null, just as a null pointer does.
    CommandArguments empty;
    EXPECT_EQ(getCommandArgument(&empty, 0), nullptr);
}
