/*
 * Feeds command strings to runDdeCommands and compares its result and the log of a recording
 * target, which shows what ran and in which order. The argument parser is also tested by itself,
 * with the position it leaves behind.
 */
#include "shell/dde_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each command it is given as a line; files named "missing" do not open.
class RecordingTarget : public DdeCommandTarget {
  public:
    bool fileOpen(const std::string& path) override {
        log += "open " + path + "\n";
        return path != "missing";
    }
    void filePrint() override { log += "print\n"; }
    void editFilterCopy(const std::string& filterName) override {
        log += "copy " + filterName + "\n";
    }
    void fileExit() override { log += "exit\n"; }
    void fileClose() override { log += "close\n"; }

    // Grows over the target's life, so a target used for several strings holds the lines of them
    // all.
    std::string log;
};

struct Case {
    const char* text;
    int result;
    const char* log;
};

TEST(DdeCommands, GroupsRunInOrderUntilOneFails) {
    // An unknown command is skipped and counts as success. A failure gives 0 but does not undo the
    // groups before it: a space between two groups stops the run after the open. An unclosed
    // "[FileClose" still runs its command, while an unclosed argument list keeps the command from
    // running.
    const Case cases[] = {
        {"", 1, ""},
        {"[FileOpen(\"C:\\Sheets\\my sheet.chr\")]", 1, "open C:\\Sheets\\my sheet.chr\n"},
        {"[ fileopen ( a.chr ) ][FilePrint][FILECLOSE][FileExit]", 1,
         "open a.chr\nprint\nclose\nexit\n"},
        {"[FilePrint(ignored, args)][EditFilterCopy(plain.flt)]", 1, "print\ncopy plain.flt\n"},
        {"[Unknown(1,2)][FileClose]", 1, "close\n"},
        {"[FileOpen(\"unclosed)]", 0, ""},
        {"[FileOpen(a.chr) ] [FileClose]", 0, "open a.chr\n"},
        {"[FileOpen(a.chr)]x", 0, "open a.chr\n"},
        {"[FileOpen(missing)][FileClose]", 0, "open missing\n"},
        {"[FileOpen][FileClose]", 0, ""},
        {"[FileOpen(a b)]", 0, ""},
        {"[EditFilterCopy()]", 0, ""},
        {"[FileClose", 0, "close\n"},
        {"[FileOpen(a.chr]", 0, ""},
        {"FileClose", 0, ""},
    };
    for (const Case& c : cases) {
        RecordingTarget target;
        EXPECT_EQ(runDdeCommands(c.text, target), c.result) << c.text;
        EXPECT_EQ(target.log, c.log) << c.text;
    }
}

TEST(DdeCommands, ArgumentLists) {
    std::vector<std::string> arguments;
    std::size_t position = 0;
    ASSERT_TRUE(parseDdeArguments(" (a,\"b c\" d ,, e)]", position, arguments));
    EXPECT_EQ(arguments, (std::vector<std::string>{"a", "b c", "d", "", "e"}));
    // The closing parenthesis is at index 16, so the position is left on the bracket after it.
    EXPECT_EQ(position, 17u);

    position = 0;
    // Without a parenthesis the call succeeds, clears the five arguments left from before and does
    // not move past the spaces.
    ASSERT_TRUE(parseDdeArguments("  ]", position, arguments));
    EXPECT_TRUE(arguments.empty());
    EXPECT_EQ(position, 0u);

    // Ten arguments are the most a list may have; the eleventh makes the call fail.
    position = 0;
    EXPECT_TRUE(parseDdeArguments("(1,2,3,4,5,6,7,8,9,10)", position, arguments));
    position = 0;
    EXPECT_FALSE(parseDdeArguments("(1,2,3,4,5,6,7,8,9,10,11)", position, arguments));
}

// A name longer than 127 characters is read to its end; the text ends at a
// NUL; a long string of groups runs to its end.
TEST(DdeCommands, LongNamesAndManyGroups) {
    RecordingTarget target;
    // If the name were cut short it might pass for a known command; read whole it is unknown, so
    // nothing is logged.
    EXPECT_EQ(runDdeCommands("[FileClose" + std::string(200, 'x') + "]", target), 1);
    EXPECT_EQ(target.log, "");
    // The length of 22 is given because a view made from the bare literal would end at the NUL,
    // and the second group would not reach the parser.
    EXPECT_EQ(runDdeCommands(std::string_view("[FileClose]\0[FileExit]", 22), target), 1);
    EXPECT_EQ(target.log, "close\n");

    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "[Nothing(\"" + std::to_string(i) + "\")]";
    EXPECT_EQ(runDdeCommands(many + "[FileExit]", target), 1);
    EXPECT_EQ(target.log, "close\nexit\n");
}

} // namespace
