/*
 * Checks the reader of shortcut files, from single tokens up to whole sections.
 * readShortcutToken() splits the text into keywords, words, command lists and separators;
 * parseShortcutText() builds sections of nested entries, which the tests fetch with findSection().
 * Errors are reported as messages while entries read before them are kept, so tests that expect
 * errors create a MessageRecorder before they parse.
 */
#include "shell/shortcut_file.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

// Stops at the end of the text or at the first token that cannot be read; the result does not show
// which.
std::vector<std::pair<ShortcutTokenKind, std::string>> tokens(std::string_view text) {
    ShortcutLexer lexer{text, 0, "t.sct", 0};
    std::vector<std::pair<ShortcutTokenKind, std::string>> read;
    ShortcutToken token;
    while (readShortcutToken(lexer, token) && token.kind != ShortcutTokenKind::endOfFile)
        read.emplace_back(token.kind, token.text);
    return read;
}

// The section must exist, since the result of findSection() is used unchecked; an index out of
// range throws.
const ShortcutCommand& entry(const ShortcutFile& file, const char* section, std::size_t index) {
    return *file.findSection(section)->entries.at(index);
}

} // namespace

TEST(ShortcutFileTest, TokensKeywordsWordsAndLists) {
    using K = ShortcutTokenKind;
    using Tokens = std::vector<std::pair<K, std::string>>;
    // Keywords match without case but keep their spelling, and blanks just inside the brackets are
    // dropped.
    EXPECT_EQ(tokens("[ Main ]\nMENU Tools;\n"), (Tokens{{K::sectionHeader, "Main"},
                                                         {K::menu, "MENU"},
                                                         {K::word, "Tools"},
                                                         {K::semicolon, ";"}}));
    // A run longer than a keyword starts a word, which runs over blanks and
    // line breaks up to a special character.
    EXPECT_EQ(tokens("menus and ]more}\nlines: x"),
              (Tokens{{K::word, "menus and ]more}\nlines"}, {K::colon, ":"}, {K::word, "x"}}));
    // A keyword may end directly at a brace. The command list is one trimmed token that still
    // holds its colon and comma, and the comment is skipped up to the end of its line.
    EXPECT_EQ(tokens("menuitem{ FileNew : a, b }# comment\nendmenu"),
              (Tokens{{K::menuitem, "menuitem"},
                      {K::commandList, "FileNew : a, b"},
                      {K::endmenu, "endmenu"}}));
    EXPECT_EQ(tokens("{ two\nlines }"), (Tokens{{K::commandList, "two\nlines"}}));
}

TEST(ShortcutFileTest, ReadsSectionsWithNestedMenusAndEveryEntryKind) {
    const char* text = "# Main shortcuts\n"
                       "[Main]\n"
                       "menuitem New Character {FileNew: template.cst , Hero }\n"
                       "menu Dice;\n"
                       "  menuitem Roll {UtilitiesDieRoller}\n"
                       "  menu Inner; command Heal { hp = hp + 1; } endmenu\n"
                       "endmenu\n"
                       "script Level up : levels.scr ;\n"
                       "script Train : train.scr { train }\n"
                       "[List:Skills]\n"
                       "menu Open;\n";
    ShortcutFile first;
    MessageRecorder recorder;
    ASSERT_TRUE(parseShortcutText(first, text, "vell.sct"));
    EXPECT_TRUE(recorder.messages().empty());
    // The casts here are unchecked, so each index and type has to agree with the order of the
    // entries in text.
    const auto& item = static_cast<const ShortcutMenuItem&>(entry(first, "Main", 0));
    EXPECT_EQ(item.name, "New Character");
    EXPECT_EQ(item.commandId, 1041);
    EXPECT_EQ(item.arguments, (std::vector<std::string>{"template.cst", "Hero"}));
    const auto& menu = static_cast<const ShortcutMenu&>(entry(first, "Main", 1));
    ASSERT_TRUE(menu.isMenu);
    ASSERT_EQ(menu.children.size(), 2u);
    // The level counts the menus around an entry: 1 inside Dice, 2 inside Inner.
    EXPECT_EQ(menu.children[0]->level, 1);
    const auto& inner = static_cast<const ShortcutMenu&>(*menu.children[1]);
    const auto& heal = static_cast<const ShortcutInlineScript&>(*inner.children.at(0));
    EXPECT_EQ(heal.level, 2);
    EXPECT_EQ(heal.scriptText, "hp = hp + 1;");
    // A script entry ends with a semicolon or with a command list; after a semicolon the command
    // stays empty.
    const auto& level = static_cast<const ShortcutScriptFile&>(entry(first, "Main", 2));
    EXPECT_EQ(level.scriptFile, "levels.scr");
    EXPECT_EQ(level.command, "");
    const auto& train = static_cast<const ShortcutScriptFile&>(entry(first, "Main", 3));
    EXPECT_EQ(train.command, "train");
    // A section header, and the end of the file, end every menu still open.
    EXPECT_EQ(first.findSection("Main")->entries.size(), 4u);
    EXPECT_EQ(first.findSection("list:skills")->entries.size(), 1u);

    // The later section of one name wins; names compare without case.
    ShortcutFile twice;
    ASSERT_TRUE(parseShortcutText(twice, "[Main] menuitem A {FileNew} [main] menuitem B {FileOpen}",
                                  "vell.sct"));
    EXPECT_EQ(twice.findSection("MAIN")->name, "main");
    // The later section replaces the earlier one as a whole, so A is gone instead of standing
    // beside B.
    ASSERT_EQ(twice.findSection("main")->entries.size(), 1u);
    EXPECT_EQ(entry(twice, "Main", 0).name, "B");
}

TEST(ShortcutFileTest, ErrorsInsideASectionKeepWhatWasRead) {
    struct Case {
        const char* text;
        bool result;
        const char* message;
        std::size_t entriesKept;
    };
    // The result is false when no section could be opened and also for an endmenu without a menu;
    // the other errors return true and keep the entries before them. Messages about an entry add
    // the file and the line, counted from 1, while those about a missing bracket or brace do not.
    const Case cases[] = {
        {"[S]\nmenuitem A {FileNew}\nmenu B x", true,
         "Semicolon expected after menu name\r\n\r\nFile: s.sct, line: 3", 1},
        {"[S]\nmenuitem A {FileNew}\nmenuitem B ;", true,
         "Command list missing after command\r\n\r\nFile: s.sct, line: 3", 1},
        {"[S]\ncommand A ;", true, "Command list missing after command\r\n\r\nFile: s.sct, line: 2",
         0},
        {"[S]\nscript A x.scr;", true,
         "Missing colon after script command name\r\n\r\nFile: s.sct, line: 2", 0},
        {"[S]\nscript A : x.scr : y", true,
         "Missing semicolon or command after script command.\r\n\r\nFile: s.sct, line: 2", 0},
        {"[S]\nbutton A;", true, "Unknown shortcut type: button A\r\n\r\nFile: s.sct, line: 2", 0},
        {"[S]\nmenuitem A {FileNew}\n[T", true, "Missing ] in section declaration", 1},
        {"[S\n]", false, "Missing ] in section declaration", 0},
        {"menuitem A {FileNew}", false, "Section not found", 0},
        {"[S]\nendmenu\n", false, "Section not found", 0},
        {"[S]\ncommand A { open", true, "Missing } in command list declaration", 0},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        ShortcutFile file;
        EXPECT_EQ(parseShortcutText(file, c.text, "s.sct"), c.result) << c.text;
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.message}) << c.text;
        // A row that returns false may leave no section S, so the entries are counted only if
        // there is one.
        if (const ShortcutSection* section = file.findSection("S")) {
            EXPECT_EQ(section->entries.size(), c.entriesKept) << c.text;
        }
    }
}

TEST(ShortcutFileTest, AnUnknownCommandDropsOnlyItsEntry) {
    MessageRecorder recorder;
    ShortcutFile file;
    ASSERT_TRUE(
        parseShortcutText(file, "[S]\nmenuitem A {FileFly: x}\nmenuitem B {fileopen}", "s.sct"));
    ASSERT_EQ(recorder.messages().size(), 1u);
    // The message quotes the whole command list, arguments included, and not just the name of the
    // command.
    EXPECT_EQ(recorder.messages()[0].text,
              "Unable to find command FileFly: x in shortcut file s.sct");
    EXPECT_EQ(recorder.messages()[0].caption, "");
    ASSERT_EQ(file.findSection("S")->entries.size(), 1u);
    EXPECT_EQ(entry(file, "S", 0).name, "B");
}

TEST(ShortcutFileTest, CommandNamesAndTheirSharedIds) {
    EXPECT_EQ(findMenuCommandId("FilePrint"), 1056);
    EXPECT_EQ(findMenuCommandId("fileprintthroughtemplate"), 1056);
    EXPECT_EQ(findMenuCommandId("FilePrintPreviewThroughTemplate"), 1057);
    EXPECT_EQ(findMenuCommandId("WindowPackWindows"), 1576);
    // An unknown name and an empty one both give -1, so -1 cannot be the id of a command.
    EXPECT_EQ(findMenuCommandId("Nothing"), -1);
    EXPECT_EQ(findMenuCommandId(""), -1);
}

TEST(ShortcutFileTest, DeepNestingIsRefusedAndLargeFilesReadInOnePass) {
    // No menu here is closed, so each lies inside the one before it. The reader must give up with
    // a single message, not one for each level, and still return true.
    std::string deep = "[S]\n";
    for (int i = 0; i < 100000; ++i)
        deep += "menu m;";
    MessageRecorder recorder;
    ShortcutFile file;
    EXPECT_TRUE(parseShortcutText(file, deep, "deep.sct"));
    ASSERT_EQ(recorder.messages().size(), 1u);
    // The 27 characters cover just this sentence; whatever follows it in the message is not
    // checked.
    EXPECT_EQ(recorder.messages()[0].text.substr(0, 27), "Menus are nested too deeply");

    std::string wide = "[S]\n";
    // Each menu is closed before the next one begins, so the nesting stays shallow and all 100000
    // menus lie directly in the section.
    for (int i = 0; i < 100000; ++i)
        wide += "menu m; command c {x = 1} endmenu\n";
    ShortcutFile large;
    EXPECT_TRUE(parseShortcutText(large, wide, "wide.sct"));
    EXPECT_EQ(large.findSection("S")->entries.size(), 100000u);
}
