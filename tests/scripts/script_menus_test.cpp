// Script menus: the keys and captions of menu items, the ids the files of a
// game system take, and running an item on a sheet.

#include "scripts/script_menus.h"
#include "scripts/script_state.h"
#include "scripts/script_tokens.h"
#include "tests/items/auto_item_sheet.h"
#include "tests/scripts/script_test_support.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

// Turns key texts and small script files written to a temporary directory into menu nodes, command
// ids and runs on a sheet. The first test works on bare nodes. Most of the others write files,
// call loadScriptMenus on the directory and only then query entries, accelerators or items by game
// system, or run a command by its id. Loaded menus are reached through free functions and so are
// shared between tests, which is why the fixture loads again when it tears down. Outcomes are read
// from return values and from the texts that the message recorder collected.
TEST(ScriptMenuKeys, LegalKeysAndTheirCaptions) {
    struct Case {
        const char* key;
        bool legal;
        uint8_t flags;
        uint16_t code;
        const char* caption;
    };
    // Each legal row has 1 in its flags; Shift adds 4, Ctrl 8 and Alt 16, so "ctrl+q" gives 1 | 8
    // = 9. Letters are stored in upper case. The caption is rebuilt from flags and code, not
    // copied from the text: "control-alt-7" comes back as "Alt+Ctrl+7".
    const Case cases[] = {
        {"Ctrl+Shift+D", true, 1 | 4 | 8, 'D', "Roll\tCtrl+Shift+D"},
        {"Alt+F10", true, 1 | 16, 121, "Roll\tAlt+F10"},
        {"control-alt-7", true, 1 | 8 | 16, '7', "Roll\tAlt+Ctrl+7"},
        {"ctrl+q", true, 1 | 8, 'Q', "Roll\tCtrl+Q"},
        {"Shift+D", false, 0, 0, ""},
        {"Ctrl+F13", false, 0, 0, ""},
        {"Meta+D", false, 0, 0, ""},
        {"Ctrl+Home", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ScriptMenuNode node;
        node.text = "Roll";
        EXPECT_EQ(parseMenuAccelerator(c.key, node.keyFlags, node.key), c.legal) << c.key;
        // The zeros in the illegal rows are only fillers; what a refused key leaves in the node is
        // not checked.
        if (!c.legal)
            continue;
        EXPECT_EQ(node.keyFlags, c.flags) << c.key;
        EXPECT_EQ(node.key, c.code) << c.key;
        EXPECT_EQ(scriptMenuCaption(node), c.caption) << c.key;
    }
    // A doubled ampersand stands for one literal ampersand, while a single one marks the mnemonic
    // and disappears.
    EXPECT_EQ(scriptMenuItemName("Save && &Print"), "Save & Print");
}

// The sheet and the message recorder come from the base fixture; this one adds a script directory
// that lives exactly as long as one test.
class ScriptMenuFilesTest : public AutoItemSheetTest {
  protected:
    void SetUp() override {
        AutoItemSheetTest::SetUp();
        directory = std::make_unique<ScriptDirectory>();
    }
    // The directory goes first, then the menus are loaded anew so that entries of this test do not
    // stay behind for the next one, and the base is torn down last.
    void TearDown() override {
        directory.reset();
        loadScriptMenus(std::string());
        AutoItemSheetTest::TearDown();
    }

    std::string header(const char* system = "Emberfall") {
        return std::string("\"Conversion script v. 1\"\r\ngamesystem \"") + system + "\" \"" +
               system + "\";\r\n";
    }

    std::unique_ptr<ScriptDirectory> directory;
};

// Ids run on across files: a file without menu items takes one id, a menu file one for each item
// at whatever depth. Here that is 0 for a_whole.scp, 1 to 3 for the items of b_menu.scp and 4 for
// c_other.scp.
TEST_F(ScriptMenuFilesTest, FilesAndTheirItemsTakeIdsInOrder) {
    directory->write("a_whole.scp", header() + "x = 1;\r\n");
    directory->write("b_menu.scp", header() + "title \"Tools\";\r\n"
                                              "submenu &Tools;\r\n"
                                              "  menuitem &First { x = 1; }\r\n"
                                              "  submenu More;\r\n"
                                              "    menuitem Second, Ctrl+Shift+D { x = 2; }\r\n"
                                              "    menuitem Third { x = 3; }\r\n"
                                              "  endsubmenu\r\n"
                                              "endsubmenu\r\n"
                                              "y = 0;\r\n");
    // A file with nothing after its header still gets an entry and an id. The next file names two
    // different systems and must appear under neither.
    directory->write("c_other.scp", header("Emberfall") + "");
    directory->write("d_mixed.scp",
                     "\"Conversion script v. 1\"\r\ngamesystem \"Emberfall\" \"Other\";\r\n");
    loadScriptMenus(directory->path());
    // The files say "Emberfall"; the lookup ignores case.
    const std::vector<ScriptMenuEntry>& entries = scriptMenuEntries("emberfall");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, "a_whole.scp");
    EXPECT_EQ(entries[0].commandIndex, 0);
    EXPECT_EQ(entries[1].title, "Tools");
    ASSERT_EQ(entries[1].menu.size(), 1u);
    const ScriptMenuNode& tools = entries[1].menu[0];
    // The count covers nested items but not submenus: First, Second and Third, without More.
    EXPECT_EQ(tools.itemCount, 3);
    EXPECT_EQ(tools.children[0].commandIndex, 1);
    // The kept script is the text between the braces, with the leading blank dropped and the
    // trailing one left.
    EXPECT_EQ(tools.children[0].script, "x = 1; ");
    EXPECT_EQ(tools.children[1].children[0].commandIndex, 2);
    EXPECT_EQ(tools.children[1].children[1].commandIndex, 3);
    EXPECT_EQ(entries[2].commandIndex, 4);
    const std::vector<ScriptMenuAccelerator>& keys = scriptMenuAccelerators("Emberfall");
    ASSERT_EQ(keys.size(), 1u);
    // A command is 1900 plus the item's index; Second has index 2, hence 1902.
    EXPECT_EQ(keys[0].command, 1902);
    EXPECT_EQ(keys[0].key, 'D');
    EXPECT_TRUE(scriptMenuEntries("Other").empty());
    EXPECT_EQ(messages.texts(), Texts{});
}

// One bad definition costs the file its whole entry, not just the faulty item.
TEST_F(ScriptMenuFilesTest, BadDefinitionsAreReportedAndPassedOver) {
    struct Case {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"menuitem Roll, Shift+D { x = 1; }",
         "The keypress 'Shift+D' for menu item Roll is not a legal keypress"},
        {"menuitem Roll { x = 1;", "The terminating '}' is missing from the menuitem script."},
        {"submenu S; x = 1;", "The endsubmenu command was never found."},
    };
    for (const Case& c : cases) {
        messages.clear();
        // The same file name is written in every round, so that each load sees only the current
        // body.
        directory->write("bad.scp", header() + c.body);
        loadScriptMenus(directory->path());
        EXPECT_TRUE(scriptMenuEntries("Emberfall").empty()) << c.body;
        ASSERT_FALSE(messages.texts().empty()) << c.body;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and allows location lines after it.
        EXPECT_EQ(messages.texts()[0].rfind(c.message, 0), 0u) << messages.texts()[0];
    }
}

// The variable is defined below the item in the file, yet the item prints it: the body runs first
// and $$word is expanded only when the item's own script runs.
TEST_F(ScriptMenuFilesTest, AnItemRunsAfterItsFileBody) {
    directory->write("menu.scp", header() + "menuitem Say { warn \"said $$word\"; }\r\n"
                                            "var word = \"hello\";\r\n");
    directory->write("whole.scp", header() + "warn whole;\r\n");
    loadScriptMenus(directory->path());
    EXPECT_EQ(runScriptMenuCommand(sheet, 1900), 1) << testing::PrintToString(messages.texts());
    EXPECT_EQ(runScriptMenuCommand(sheet, 1901), 1);
    EXPECT_EQ(messages.texts(), (Texts{"said hello", "whole"}));
    // The two files took indexes 0 and 1, so 1902 belongs to no entry and gives 0.
    EXPECT_EQ(runScriptMenuCommand(sheet, 1902), 0);
}

TEST_F(ScriptMenuFilesTest, AScriptOfAnotherGameSystemRunsNothing) {
    directory->write("other.scp", std::string("\"Conversion script v. 1\"\r\n"
                                              "gamesystem \"Orvel\" \"Orvel\";\r\n"
                                              "warn ran;\r\n"));
    // The file is named directly, without loading menus first. The single message is the mismatch,
    // which shows that the warn statement was not reached.
    EXPECT_EQ(runScriptMenuItem(sheet, "other.scp", "", ""), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.texts()[0],
              "Source game system in script (Orvel) doesn't match original file (Emberfall)");
}

// A shortcut names a command of a script file: an item of the file's menu by
// its name (mnemonics and case aside), else statements run after the body.
TEST_F(ScriptMenuFilesTest, AShortcutRunsTheMenuItemItNames) {
    directory->write("menu.scp", header() + "submenu &Camp;\r\n"
                                            "  menuitem &Say, Ctrl+S { warn \"said $$word\"; }\r\n"
                                            "  menuitem Save && &Rest { warn rested; }\r\n"
                                            "endsubmenu\r\n"
                                            "var word = \"hello\";\r\n");
    loadScriptMenus(directory->path());
    struct Case {
        const char* file;
        const char* command;
        int result;
        Texts messages;
    };
    // Camp is a submenu and not an item, so its name is tried as a statement and fails. "Save &
    // Rest" matches once the item's caption has lost its mnemonic and its doubled ampersand.
    const std::vector<Case> cases = {
        {"menu.scp", "Say", 1, {"said hello"}},
        {"menu.scp", "  sAY ", 1, {"said hello"}},
        {"menu.scp", "Save & Rest", 1, {"rested"}},
        // Not an item: the text runs as statements, the file's variables known.
        {"menu.scp", "warn \"own $$word\";", 1, {"own hello"}},
        {"menu.scp", "Camp", 0, {}},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(runScriptFileCommand(sheet, c.file, "Shortcut", c.command), c.result)
            << c.command;
        if (c.result)
            EXPECT_EQ(messages.texts(), c.messages) << c.command;
        else
            EXPECT_FALSE(messages.texts().empty()) << c.command;
    }
    // Say exists in menu.scp, but the search is bound to the file named.
    EXPECT_EQ(findScriptMenuItem("Emberfall", "other.scp", "Say"), nullptr);
}

} // namespace
