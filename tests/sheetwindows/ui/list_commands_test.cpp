// The list commands and the menu of the sample character's list windows.
#include "core/host.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/ui/help.h"
#include "dialogs/ui/sheet_window_state.h"
#include "expr/symbol_table.h"
#include "items/search_and_change.h"
#include "items/ui/alt_format_dialog.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/option_record.h"
#include "sheet/undo_history.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sends commands to a frame that holds the sample character and checks what they leave in the
// sheet's records, the list boxes, the settings and the recorded messages. The fixtures build on
// one another: the base opens the sheet and selects lines, and the derived ones replace the help
// openers, drive the item entry dialog or drive the search dialog. A test usually selects a line
// first, because the commands work on the active window and its selection. Commands that open a
// modal dialog run inside probeModalDialog, whose second callback works in the dialog and returns
// the button that ends it. Preferences, search settings and key state outlive a sheet, so the
// teardowns reset them.
constexpr int kAttributes = 0;
constexpr int kSkills = 1;
// A zero-based position in the frame's menu bar, as GetSubMenu takes it, so 4 means the fifth
// entry.
constexpr int kListSubmenu = 4;

class ListCommandsTest : public SheetFrameTest {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so the
    // teardown must not rely on the sheet pointer.
    void SetUp() override {
        SheetFrameTest::SetUp();
        HWND window = open("tamsin.chr");
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(openListWindow(*sheet, kSkills), 1);
        pumpMessages();
    }

    // Puts back global state that a test may leave behind: the refusal test ends with Shift still
    // held, and a failed assertion can leave the preference set.
    void TearDown() override {
        holdShift(false);
        preferences().disallowIfNotSatisfied = false;
        SheetFrameTest::TearDown();
    }

    HWND listWindow(int index) const { return listWindowOf(*sheet, index); }
    // The list box is a child control of the list window, so that window must be open for the
    // handle to be found.
    HWND listBox(int index) const { return GetDlgItem(listWindow(index), kListBoxId); }

    // WM_MDIACTIVATE goes to the MDI client with the child's handle. The pump lets messages posted
    // by the activation finish before the caller goes on.
    void activate(int index) {
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(listWindow(index)),
                     0);
        pumpMessages();
    }

    // Compares the item record behind each line, not the drawn text, and returns the first match.
    // An item inside a closed sublist has no line and gives -1, which the Search Again test relies
    // on.
    int lineOf(int index, const char* name) const {
        HWND box = listBox(index);
        const int count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
        for (int line = 0; line < count; ++line) {
            auto* item = reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, line, 0));
            if (item && textOrEmpty(item->name) == name)
                return line;
        }
        return -1;
    }

    // Activates the list's window with only the named line selected.
    void select(int index, const char* name) {
        activate(index);
        const int line = lineOf(index, name);
        // A fatal failure returns only from this helper, not from the test that called it, so a
        // test goes on with the old selection after a missing name.
        ASSERT_GE(line, 0) << name;
        HWND box = listBox(index);
        // Index -1 clears the selection of all lines in a multiple-selection box. The caret is
        // separate from the selection there and has to be moved on its own.
        SendMessageA(box, LB_SETSEL, FALSE, -1);
        SendMessageA(box, LB_SETSEL, TRUE, line);
        SendMessageA(box, LB_SETCARETINDEX, line, 0);
    }

    // Reads a variable of the sheet, not an item's name: "swordplay" still gives the level after
    // that item has been renamed "Knife Work".
    std::string valueOf(const char* name) const { return variableText(*sheet, name); }

    bool modified() const { return (sheet->flags & kSheetModified) != 0; }

    // Follows the records stored in the sheet, not the lines of the list box, so it shows the
    // order the sheet itself holds, whether or not the window has been redrawn.
    std::vector<std::string> itemNames(int index) const {
        std::vector<std::string> names;
        for (ItemRecord* item = sheet->lists[index].firstItem.get(); item; item = item->next.get())
            names.push_back(textOrEmpty(item->name));
        return names;
    }

    // The entries of the List Format submenu, the checked one marked "*".
    std::vector<std::string> listFormatMenu() {
        HMENU menu = GetMenu(frame);
        // WM_INITMENU is what a window receives when its menu is about to be used. Sending it by
        // hand lets the frame bring the entries and check marks up to date before they are read.
        SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        // The submenu is found through the id of its first format entry. If there is none, the
        // loop is skipped and the result is empty.
        HMENU formats = findSubmenuById(GetSubMenu(menu, kListSubmenu), IDM_FIRST_LIST_FORMAT);
        std::vector<std::string> entries;
        for (int i = 0; formats && i < GetMenuItemCount(formats); ++i) {
            char text[64] = "";
            GetMenuStringA(formats, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const bool checked =
                GetMenuState(formats, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED;
            // With the default format chosen, the sample's Attributes list gives "*Default" and
            // "Short".
            entries.push_back(std::string(checked ? "*" : "") + text);
        }
        return entries;
    }

    // Reads the choice kept for the Attributes list under the game system's name. The "-" fallback
    // keeps a missing setting apart from the empty text that is expected once the default format
    // has been chosen.
    std::string rememberedFormat() const {
        SettingsBatch settings;
        return readSetting(settings, "AltFormat\\" + sheet->gameSystemName, "Attributes", "-", 64);
    }

    // Borrowed from the sheet's window and usable only while that window stays open; the fixture
    // never deletes it.
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;
};

TEST_F(ListCommandsTest, MenuFollowsTheCurrentLine) {
    select(kAttributes, "Might");
    for (int id : {IDM_ADD_ONE, IDM_SUBTRACT_ONE, IDM_SORT, IDM_SELECT_ALL, IDM_LIST_SUMMARY,
                   IDM_WINDOW_INFORMATION, IDM_GAME_SYSTEM_INFO, IDM_ONLINE_SUPPORT,
                   IDM_MODIFY_ITEM, IDM_OPEN_CLOSE_SUBLIST, IDM_CUT, IDM_COPY, IDM_CLEAR,
                   IDM_NEW_ITEM, IDM_SEARCH, IDM_SEARCH_AGAIN})
        EXPECT_TRUE(enabled(id)) << id;
    // The sheet has just been opened and nothing changed, so there is no step for Undo to take
    // back.
    for (int id :
         {IDM_SHOW_REQUIREMENTS, IDM_UNDO, IDM_PASTE, IDM_RESET_FIELD, IDM_RESET_ALL_FIELDS})
        EXPECT_FALSE(enabled(id)) << id;

    select(kSkills, "Juggling");
    EXPECT_TRUE(enabled(IDM_SHOW_REQUIREMENTS)) << "Juggling has a requirement";
    select(kSkills, "Lore");
    EXPECT_TRUE(enabled(IDM_OPEN_CLOSE_SUBLIST));
    EXPECT_FALSE(enabled(IDM_ADD_ONE)) << "the sublist's cost is not typed in";
    // This adds to the selection instead of replacing it: Lore is still selected from the call
    // above, which makes two lines.
    SendMessageA(listBox(kSkills), LB_SETSEL, TRUE, lineOf(kSkills, "Juggling"));
    EXPECT_FALSE(enabled(IDM_OPEN_CLOSE_SUBLIST)) << "two lines selected";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Might starts at 12, so one step up gives 13 and two steps down give 11. Shift is not held here;
// the step of five is exercised by the next test, where 12 becomes 17.
TEST_F(ListCommandsTest, AddOneStepsTheLevelFiveAtATimeWithShift) {
    select(kAttributes, "Might");
    command(IDM_ADD_ONE);
    EXPECT_EQ(valueOf("might"), "13");
    EXPECT_TRUE(modified());
    command(IDM_SUBTRACT_ONE);
    command(IDM_SUBTRACT_ONE);
    EXPECT_EQ(valueOf("might"), "11");
    EXPECT_EQ(valueOf("attrPoints"), "20");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ListCommandsTest, AStepTheListsCheckRefusesIsAskedAbout) {
    // The limit is chosen so that a step of five breaks it: Might at 17 brings attrPoints to 80,
    // above the 60 allowed.
    sheet->lists[kAttributes].checkExp = "attrPoints<=60";
    select(kAttributes, "Might");
    holdShift(true);
    // The answer has to be queued before the command, because the question comes up while the
    // command is still running.
    messages.answer(kAnswerCancel);
    command(IDM_ADD_ONE);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No more than 60 points for attributes."});
    EXPECT_EQ(valueOf("might"), "12") << "Cancel sets the old level back";
    EXPECT_FALSE(modified());

    // With this preference set the refused step is undone again, so the last attempt below also
    // starts from 12.
    preferences().disallowIfNotSatisfied = true;
    command(IDM_ADD_ONE);
    EXPECT_EQ(valueOf("might"), "12") << "OK alone cannot keep it";
    preferences().disallowIfNotSatisfied = false;

    // With the preference off, OK overrides the check, and both the level and the points over the
    // limit stay in the sheet.
    messages.answer(kAnswerOk);
    command(IDM_ADD_ONE);
    EXPECT_EQ(valueOf("might"), "17");
    EXPECT_EQ(valueOf("attrPoints"), "80");
    EXPECT_TRUE(modified());
}

TEST_F(ListCommandsTest, SortSelectAllAndSublists) {
    select(kAttributes, "Might");
    // The first callback sends the command and returns only after the dialog has closed; its 1
    // comes back as the result. The second runs while the dialog is open and ends it with OK.
    INT_PTR sorted = probeModalDialog(
        [&] {
            command(IDM_SORT);
            return 1;
        },
        [](HWND dialog) {
            SendMessageA(GetDlgItem(dialog, IDC_SORT_NAME), BM_CLICK, 0, 0);
            return IDOK;
        });
    EXPECT_EQ(sorted, 1);
    // Might comes first in the sample, so this order shows that sorting by name rearranged the
    // sheet's records and not just the lines shown.
    EXPECT_EQ(itemNames(kAttributes), (std::vector<std::string>{"Agility", "Might", "Wits"}));

    command(IDM_SELECT_ALL);
    EXPECT_EQ(SendMessageA(listBox(kAttributes), LB_GETSELCOUNT, 0, 0), 3);

    select(kSkills, "Lore");
    // Counted while the sublist is open. Closing Lore hides Herbcraft and Starlore, hence the
    // difference of two, and opening it again brings both back.
    const LRESULT lines = SendMessageA(listBox(kSkills), LB_GETCOUNT, 0, 0);
    command(IDM_OPEN_CLOSE_SUBLIST);
    EXPECT_EQ(SendMessageA(listBox(kSkills), LB_GETCOUNT, 0, 0), lines - 2);
    command(IDM_OPEN_CLOSE_SUBLIST);
    EXPECT_EQ(SendMessageA(listBox(kSkills), LB_GETCOUNT, 0, 0), lines);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ListCommandsTest, UndoTakesBackTheSheetsLastChange) {
    // The change is made in the sheet window first, because the point of the test is to undo it
    // later from a list window.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindowOf(*sheet)),
                 0);
    pumpMessages();
    // Gives the keyboard focus to the field named "rivers", so that Add One works on it. Were no
    // such field found, the check that the value changed would stop the test.
    for (DialogItem* item = sheet->dialogs[0].firstItem.get(); item; item = item->next.get())
        if (textOrEmpty(item->name) == "rivers")
            SetFocus(static_cast<HWND>(item->window));
    pumpMessages();
    const std::string before = valueOf("rivers");
    command(IDM_ADD_ONE);
    ASSERT_NE(valueOf("rivers"), before);

    // Moving to the Attributes list shows that the undo history belongs to the sheet and not to
    // the window in which the change was made.
    select(kAttributes, "Might");
    EXPECT_TRUE(enabled(IDM_UNDO));
    command(IDM_UNDO);
    EXPECT_EQ(valueOf("rivers"), before);
    // The step on "rivers" was the only change recorded, so undoing it must leave nothing on the
    // stack.
    EXPECT_TRUE(isUndoStackEmpty(sheet->undoStack.get()));
}

TEST_F(ListCommandsTest, ListFormatChoiceIsRememberedPerList) {
    SheetListRecord& attributes = sheet->lists[kAttributes];
    select(kAttributes, "Might");
    EXPECT_EQ(listFormatMenu(), (std::vector<std::string>{"*Default", "Short"}));

    // Format commands count up from the first id: offset 0 is the default format and offset n is
    // the nth alternative, so 1 picks "Short".
    command(IDM_FIRST_LIST_FORMAT + 1);
    EXPECT_EQ(attributes.altFormat, 1);
    EXPECT_EQ(rememberedFormat(), "Short");
    EXPECT_EQ(listFormatMenu(), (std::vector<std::string>{"Default", "*Short"}));

    // With a second alternative added, offsets 0 to 2 are valid. Offset 3 lies just past the end
    // and must change neither the choice nor the remembered name.
    attributes.altFormats.push_back({"Wide", "%0ln (^e)", ""});
    command(IDM_FIRST_LIST_FORMAT + 3);
    EXPECT_EQ(attributes.altFormat, 1) << "there is no third format";
    EXPECT_EQ(rememberedFormat(), "Short");

    // Going back to the default stores an empty name, so an earlier "Short" does not come back.
    command(IDM_FIRST_LIST_FORMAT);
    EXPECT_EQ(attributes.altFormat, 0);
    EXPECT_EQ(rememberedFormat(), "");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ListCommandsTest, RequirementsAndSummaryShowTheirDialogs) {
    std::vector<std::string> captions;
    // Shared by both dialogs below: it notes the caption and closes with OK, so the order of the
    // captions is the order in which the dialogs appeared.
    auto caption = [&](HWND dialog) {
        captions.push_back(windowText(dialog));
        return IDOK;
    };
    select(kSkills, "Juggling");
    probeModalDialog(
        [&] {
            command(IDM_SHOW_REQUIREMENTS);
            return 0;
        },
        caption);
    probeModalDialog(
        [&] {
            command(IDM_LIST_SUMMARY);
            return 0;
        },
        caption);
    // The summary bears the list's name.
    EXPECT_EQ(captions, (std::vector<std::string>{"Requirements", "Skills"}));
}

// Help and online support, up to the call that would open WinHelp or the
// shell.
class ListHelpCommandsTest : public ListCommandsTest {
  protected:
    // The replacement openers only note what they were asked to open, so no test starts a real
    // help viewer or browser. A help call is recorded as "path | keyword", a document as its
    // target alone.
    void SetUp() override {
        ListCommandsTest::SetUp();
        setHelpKeywordOpener([this](const std::string& path, const std::string& keyword) {
            opened.push_back(path + " | " + keyword);
        });
        setDocumentOpener([this](HWND, const DocumentTarget& document) {
            opened.push_back(document.target);
            // Read at each call, so a test can switch from success to failure halfway through by
            // changing the field.
            return shellStarts;
        });
    }
    // The openers hold a pointer to this fixture, and a test's file check may refer to a local of
    // that test, so all three are cleared before the fixture goes away.
    void TearDown() override {
        setHelpKeywordOpener(nullptr);
        setDocumentOpener(nullptr);
        setFileExistsCheck(nullptr);
        ListCommandsTest::TearDown();
    }

    std::vector<std::string> opened;
    bool shellStarts = true;
};

TEST_F(ListHelpCommandsTest, GameSystemInfoOpensTheListsTopic) {
    // No file check is installed yet, so the lookup fails and asks; Cancel then has to end the
    // command without reaching the opener.
    messages.answer(kAnswerCancel);
    select(kSkills, "Lore");
    command(IDM_GAME_SYSTEM_INFO);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Help Not Found");
    EXPECT_EQ(opened, std::vector<std::string>{}) << "Cancel opens nothing";

    const std::string helpPath = joinPath(shellDirectories().source, "emberfall.hlp");
    // From here on exactly one path counts as existing, the game system's help file in the source
    // directory.
    setFileExistsCheck([&](const std::string& path) { return path == helpPath; });
    // A list without a help topic of its own falls back to its name, giving "List: Skills". A list
    // with one uses that text, giving "List: Ability scores".
    sheet->lists[kSkills].help = std::nullopt;
    sheet->lists[kAttributes].help = std::optional<std::string>("Ability scores");
    command(IDM_GAME_SYSTEM_INFO);
    select(kAttributes, "Might");
    command(IDM_GAME_SYSTEM_INFO);
    EXPECT_EQ(opened, (std::vector<std::string>{helpPath + " | List: Skills",
                                                helpPath + " | List: Ability scores"}));
    // Still the one message from the first attempt, so neither of the later lookups complained.
    EXPECT_EQ(messages.messages().size(), 1u);
}

TEST_F(ListHelpCommandsTest, OnlineSupportOpensThePageInTheSourceDirectory) {
    select(kSkills, "Lore");
    command(IDM_ONLINE_SUPPORT);
    const std::string page = joinPath(shellDirectories().source, "orvel\\html\\OnlineSupport.html");
    EXPECT_EQ(opened, std::vector<std::string>{page});
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    // The opener now reports failure, which has to reach the user as a message instead of passing
    // silently.
    shellStarts = false;
    command(IDM_ONLINE_SUPPORT);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_TRUE(messages.texts()[0].starts_with("The web page cannot be found."));
}

// Edit Properties (the list's context menu, Alt+Enter) puts the edited copy
// where the item stood, bound anew; Cancel leaves the sheet as it was.
TEST_F(ListCommandsTest, EditPropertiesReplacesTheItemWhereItStood) {
    const std::vector<std::string> before = itemNames(kSkills);
    // Renaming must not disturb what depends on the item, so its level and the list's point total
    // are kept for comparison after the edit.
    const std::string points = valueOf("skillPoints");
    const std::string level = valueOf("swordplay");
    std::vector<std::string> captions;
    // Cancel goes first. Its checks prove the sheet untouched, which gives the OK round the same
    // starting point.
    for (int answer : {IDCANCEL, IDOK}) {
        select(kSkills, "Swordplay");
        probeModalDialog(
            [&] {
                command(IDM_EDIT_PROPERTIES);
                return INT_PTR{0};
            },
            [&](HWND properties) {
                captions.push_back(windowText(properties));
                // The field to edit belongs to a page and not to the property sheet around it, so
                // the first page is brought up and its own window asked for before the text is
                // set.
                SendMessageA(properties, PSM_SETCURSEL, 0, 0);
                HWND basic =
                    reinterpret_cast<HWND>(SendMessageA(properties, PSM_GETCURRENTPAGEHWND, 0, 0));
                SetDlgItemTextA(basic, 101, "Knife Work");
                return answer;
            });
        if (answer == IDCANCEL) {
            EXPECT_EQ(itemNames(kSkills), before);
            EXPECT_FALSE(modified());
        }
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Edit Properties: Swordplay",
                                                  "Edit Properties: Swordplay"}));
    // Replacing the name in a copy of the old list keeps all positions, so the comparison also
    // catches an item that was put back in another place.
    std::vector<std::string> after = before;
    std::replace(after.begin(), after.end(), std::string("Swordplay"), std::string("Knife Work"));
    EXPECT_EQ(itemNames(kSkills), after);
    const int line = lineOf(kSkills, "Knife Work");
    ASSERT_GE(line, 0);
    // The edited copy replaces the old record, so both the caret and the selection have to be
    // carried over to the new line.
    EXPECT_EQ(SendMessageA(listBox(kSkills), LB_GETCARETINDEX, 0, 0), line);
    EXPECT_EQ(SendMessageA(listBox(kSkills), LB_GETSEL, line, 0), 1);
    EXPECT_EQ(valueOf("swordplay"), level);
    EXPECT_EQ(valueOf("skillPoints"), points);
    EXPECT_TRUE(modified());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ListCommandsTest, UnknownCommandsAreReported) {
    select(kAttributes, "Might");
    // An id far beyond the sheet's formats is used to reach the report for commands that the list
    // window does not handle.
    command(IDM_FIRST_LIST_FORMAT + 100);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error in listProcCommand"});
}

} // namespace

// The entry dialogs that Modify and a double click open, driven while they
// run.
class ItemEntryDialogTest : public ListCommandsTest {
  protected:
    // Writes the whole sheet to memory. Comparing this text before and after a cancelled dialog
    // catches changes in fields that a test does not check one by one.
    std::string written() {
        MemoryFileTarget target;
        KeywordFileContext context;
        context.file = &target;
        EXPECT_TRUE(writeCharacterSheet(*sheet, context));
        return target.takeBytes();
    }

    // Opens the entry dialog of the named line; the probe works in it and
    // names the button that ends it.
    void modify(int list, const char* name, const std::function<int(HWND)>& probe) {
        // The line has to be selected before the dialog opens, since the Modify command carries no
        // item of its own.
        select(list, name);
        probeModalDialog(
            [&] {
                command(IDM_MODIFY_ITEM);
                return 1;
            },
            probe);
    }

    static std::string text(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

    // Setting the text does not move the focus, so the focus notification is sent by hand, as if
    // the user had entered the field. The dialog can then tell which field was worked in last.
    static void type(HWND dialog, int id, const char* text) {
        SetDlgItemTextA(dialog, id, text);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_SETFOCUS),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    static void send(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, id, 0); }

    // Changes only the key state this thread sees through GetKeyState; the high bit 0x80 means
    // held down. The other 255 entries are written back as they were read, so a held Shift
    // survives.
    static void holdControl(bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    // Control is released straight after the key message, so later clicks and typing are not taken
    // as Control combinations. A Shift held by the caller stays held.
    static void pressCtrlUp(HWND dialog) {
        holdControl(true);
        SendMessageA(GetDlgItem(dialog, IDC_ENTRY_LEVEL), WM_KEYDOWN, VK_UP, 0);
        holdControl(false);
    }
};

TEST_F(ItemEntryDialogTest, CancelAfterTypingStepsAndTryItLeavesTheSheetAsItWas) {
    const std::string before = written();
    std::vector<std::string> levels;
    modify(kSkills, "Swordplay", [&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Swordplay");
        EXPECT_EQ(text(dialog, IDC_ENTRY_NAME), "Swordplay");
        EXPECT_EQ(text(dialog, IDC_ENTRY_LEVEL_LABEL), "Rank:");
        EXPECT_EQ(text(dialog, IDC_ENTRY_COST_LABEL), "Cost:");
        EXPECT_EQ(text(dialog, IDC_ENTRY_LEVEL), "2");
        EXPECT_EQ(text(dialog, IDC_ENTRY_COST), "8");
        type(dialog, IDC_ENTRY_NAME, "Knife Work");
        type(dialog, IDC_ENTRY_LEVEL, "3");
        // Try It applies the typed values to the live sheet while the dialog is open. Each level
        // costs 4 here, so level 3 shows a cost of 12.
        send(dialog, IDC_ENTRY_TRY_IT);
        levels.push_back(valueOf("swordplay") + "/" + text(dialog, IDC_ENTRY_COST));
        SendMessageA(GetDlgItem(dialog, IDC_ENTRY_UP), BM_CLICK, 0, 0);
        levels.push_back(valueOf("swordplay"));
        pressCtrlUp(dialog);
        levels.push_back(valueOf("swordplay"));
        // With Shift as well, Ctrl+Up steps by five: 5 becomes 10, for a total of 40.
        holdShift(true);
        pressCtrlUp(dialog);
        holdShift(false);
        levels.push_back(valueOf("swordplay") + "/" + text(dialog, IDC_ENTRY_TOTAL));
        // The other direction: a typed cost of 4 buys one level, so the level field falls back to
        // 1.
        type(dialog, IDC_ENTRY_COST, "4");
        send(dialog, IDC_ENTRY_TRY_IT);
        levels.push_back(text(dialog, IDC_ENTRY_LEVEL));
        return IDCANCEL;
    });
    EXPECT_EQ(levels, (std::vector<std::string>{"3/12", "4", "5", "10/40", "1"}));
    // The sheet really changed during the dialog, so Cancel has to restore it in full, including
    // the modified flag checked below.
    EXPECT_EQ(written(), before);
    EXPECT_EQ(valueOf("skillPoints"), "22");
    EXPECT_FALSE(modified());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ItemEntryDialogTest, AnOptionThatNamesNoItemYetOpensItsEditorFirst) {
    // Points at the owning pointer itself and not at a record, so the new option can be hung on
    // the end in the same way whether or not the item already has options.
    std::unique_ptr<OptionRecord>* end = &sheet->lists[kSkills].firstItem->editExtras().options;
    while (*end)
        end = &(*end)->next;
    *end = std::make_unique<OptionRecord>();
    (*end)->kind = kOptionText;
    (*end)->name = "Mentor";
    (*end)->value = "?!";
    std::string editor;
    modify(kSkills, "Swordplay", [&](HWND dialog) {
        // The first dialog the probe meets is the option's editor, owned by the entry dialog. The
        // entry dialog's Cancel is posted and not sent, so it is handled only once the message
        // loop gets to it.
        editor = windowText(dialog);
        PostMessageA(GetWindow(dialog, GW_OWNER), WM_COMMAND, IDCANCEL, 0);
        return IDCANCEL;
    });
    EXPECT_EQ(editor, "Mentor");
}

TEST_F(ItemEntryDialogTest, OkKeepsTheNewNameAndLevelAndMarksTheSheet) {
    modify(kSkills, "Swordplay", [&](HWND dialog) {
        type(dialog, IDC_ENTRY_NAME, "Knife Work");
        type(dialog, IDC_ENTRY_LEVEL, "3");
        return IDOK;
    });
    ItemRecord* item = sheet->lists[kSkills].firstItem.get();
    EXPECT_EQ(textOrEmpty(item->name), "Knife Work");
    EXPECT_EQ(textOrEmpty(item->levelText), "3");
    EXPECT_EQ(valueOf("swordplay"), "3");
    // One level more at 4 points takes the total from 22 to 26.
    EXPECT_EQ(valueOf("skillPoints"), "26");
    EXPECT_TRUE(modified());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ItemEntryDialogTest, ADoubleClickOpensTheEntryDialogAndCancelPutsASublistBack) {
    select(kSkills, "Juggling");
    bool entered = false;
    probeModalDialog(
        [&] {
            // Sends the list window the notification that a list box gives on a double click, with
            // the box's handle as the sender. The caret line set by select decides which item is
            // meant.
            SendMessageA(listWindow(kSkills), WM_COMMAND, MAKEWPARAM(kListBoxId, LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(listBox(kSkills)));
            // Pumped inside the callback, so that a dialog opened from a posted message still
            // appears while the probe is waiting for it.
            pumpMessages();
            return 1;
        },
        [&](HWND dialog) {
            entered = windowText(dialog) == "Juggling";
            return IDCANCEL;
        });
    EXPECT_TRUE(entered) << "a double click on an item line opens its entry dialog";

    const std::string before = written();
    modify(kSkills, "Lore", [&](HWND dialog) {
        EXPECT_EQ(text(dialog, IDC_ENTRY_COST), "14");
        EXPECT_TRUE(controlVisible(dialog, IDC_OPTLIST_LIST));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ENTRY_OPEN_LIST), BST_CHECKED);
        type(dialog, IDC_ENTRY_NAME, "Old Lore");
        // Lore costs 14, so leaving it out brings the total from 22 to 8 while the dialog is still
        // open. Cancel must then bring back both the name and the points.
        SendMessageA(GetDlgItem(dialog, IDC_ENTRY_EXCLUDE), BM_CLICK, 0, 0);
        EXPECT_EQ(valueOf("skillPoints"), "8") << "excluded at once";
        return IDCANCEL;
    });
    EXPECT_EQ(written(), before);
    EXPECT_EQ(valueOf("skillPoints"), "22");

    modify(kSkills, "Lore", [&](HWND dialog) {
        type(dialog, IDC_ENTRY_NAME, "Old Lore");
        return IDOK;
    });
    // The renamed sublist has to stay on the line right below Swordplay instead of moving to the
    // end of the list.
    EXPECT_EQ(lineOf(kSkills, "Old Lore"), lineOf(kSkills, "Swordplay") + 1);
    EXPECT_TRUE(modified());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// The Attributes list edits names only.
TEST_F(ItemEntryDialogTest, TheNameOnlyDialogChangesTheNameAlone) {
    modify(kAttributes, "Might", [&](HWND dialog) {
        // The level field does not exist in this form of the dialog, so there is nothing here that
        // could change the level.
        EXPECT_EQ(GetDlgItem(dialog, IDC_ENTRY_LEVEL), nullptr);
        EXPECT_EQ(text(dialog, IDC_ENTRY_NAME), "Might");
        type(dialog, IDC_ENTRY_NAME, "Brawn");
        return IDCANCEL;
    });
    EXPECT_EQ(lineOf(kAttributes, "Might"), 0);
    EXPECT_FALSE(modified());

    modify(kAttributes, "Might", [&](HWND dialog) {
        type(dialog, IDC_ENTRY_NAME, "Brawn");
        return IDOK;
    });
    EXPECT_EQ(lineOf(kAttributes, "Brawn"), 0);
    // The variable keeps its own name and value: only the item's display name became "Brawn".
    EXPECT_EQ(valueOf("might"), "12");
    EXPECT_TRUE(modified());
}

// Search and Change from a list window, with its dialog and with Search
// Again; the settings the dialog leaves behind are the program's.
class SearchCommandsTest : public ItemEntryDialogTest {
  protected:
    // Reset before as well as after, so a search left over from an earlier test cannot decide
    // whether Search Again opens the dialog.
    void SetUp() override {
        ItemEntryDialogTest::SetUp();
        searchSettings() = SearchSettings();
    }

    void TearDown() override {
        searchSettings() = SearchSettings();
        ItemEntryDialogTest::TearDown();
    }

    // Runs the command over the current line; the probe works in the dialog
    // that it opens, which is then closed.
    void searchDialog(int id, const std::function<void(HWND)>& probe) {
        // Stays false if no dialog appears or if another one comes up, so a probe whose checks
        // never ran cannot pass unnoticed.
        bool opened = false;
        probeModalDialog(
            [&] {
                command(id);
                return 0;
            },
            [&](HWND dialog) {
                opened = windowText(dialog) == "Search and Change";
                probe(dialog);
                return IDCANCEL;
            });
        EXPECT_TRUE(opened);
    }

    // Returns the item, field and text of the current match; without one, these are "(None found)"
    // and two empty strings.
    std::vector<std::string> find(HWND dialog) {
        return {text(dialog, IDC_SEARCH_FOUND_ITEM), text(dialog, IDC_SEARCH_FOUND_FIELD),
                text(dialog, IDC_SEARCH_FOUND_TEXT)};
    }

    // Goes by the caret, not the selection, and gives an empty name when the line has no item.
    std::string currentLine(int index) {
        const LRESULT line = SendMessageA(listBox(index), LB_GETCARETINDEX, 0, 0);
        auto* item = reinterpret_cast<ItemRecord*>(
            SendMessageA(listBox(index), LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
        return item ? textOrEmpty(item->name) : std::string();
    }
};

TEST_F(SearchCommandsTest, FindChangeAndChangeAllInTheDialog) {
    select(kAttributes, "Might");
    searchDialog(IDM_SEARCH, [&](HWND dialog) {
        EXPECT_EQ(find(dialog), (std::vector<std::string>{"(None found)", "", ""}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_CHANGE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_TARGET)))
            << "Replace keeps to the field found";
        type(dialog, IDC_SEARCH_TEXT, "body");
        type(dialog, IDC_SEARCH_NEW_VALUE, "Brawn");
        // OK is the Find button here and leaves the dialog open. The lower-case "body" matches the
        // class "Body", so case is ignored by default.
        send(dialog, IDOK);
        EXPECT_EQ(find(dialog), (std::vector<std::string>{"Might", "Class", "Body"}));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_CHANGE_ALL)));

        // Change replaces the text in the match shown and moves on to the next: Might gets its new
        // class, and Agility becomes both the match and the current line.
        send(dialog, IDC_SEARCH_CHANGE);
        EXPECT_EQ(find(dialog), (std::vector<std::string>{"Agility", "Class", "Body"}));
        EXPECT_EQ(currentLine(kAttributes), "Agility");

        // Only Agility is left to change, hence the "1 change(s) made." below. The Find that
        // follows adds the second message.
        send(dialog, IDC_SEARCH_CHANGE_ALL);
        EXPECT_EQ(find(dialog), (std::vector<std::string>{"(None found)", "", ""}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_CHANGE)));
        send(dialog, IDOK);
    });
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"1 change(s) made.", "No match found."}));
    // Looks at the records themselves, so a change that reached only the dialog's fields would
    // fail here.
    for (ItemRecord* item = sheet->lists[kAttributes].firstItem.get(); item;
         item = item->next.get())
        EXPECT_NE(textOrEmpty(item->extras().className), "Body") << textOrEmpty(item->name);
    EXPECT_TRUE(modified());
    EXPECT_EQ(searchSettings().searchText, "body");
    EXPECT_EQ(searchSettings().newValue, "Brawn");
}

TEST_F(SearchCommandsTest, ControlsFollowTheActionAndTheFlags) {
    select(kAttributes, "Might");
    searchDialog(IDM_SEARCH, [&](HWND dialog) {
        // The clicks build on each other: a regular expression rules out ignoring case, matching
        // anything needs no search text, and deleting needs a target but no new value.
        SendMessageA(GetDlgItem(dialog, IDC_SEARCH_REGEXP), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_IGNORE_CASE)));
        SendMessageA(GetDlgItem(dialog, IDC_SEARCH_MATCH_ANYTHING), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_TEXT)));
        SendMessageA(GetDlgItem(dialog, IDC_SEARCH_DELETE), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_TARGET)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_NEW_VALUE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_SELECT_OPTION)));
    });
    // The helper ends the dialog with Cancel, yet the choices made in it must remain in the
    // program's settings.
    EXPECT_TRUE(searchSettings().regularExpression);
    EXPECT_EQ(searchSettings().action, kSearchDelete);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SearchCommandsTest, NewOptionStartsWithTheKindChooser) {
    select(kAttributes, "Might");
    searchDialog(IDM_SEARCH, [&](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_NEW_OPTION)));
        SendMessageA(GetDlgItem(dialog, IDC_SEARCH_ADD), BM_CLICK, 0, 0);
        HWND target = GetDlgItem(dialog, IDC_SEARCH_TARGET);
        // The last target in the box is the one that takes an option. Setting the selection from
        // code sends no CBN_SELCHANGE, so the notification has to follow by hand.
        SendMessageA(target, CB_SETCURSEL, SendMessageA(target, CB_GETCOUNT, 0, 0) - 1, 0);
        notifyDialog(dialog, IDC_SEARCH_TARGET, CBN_SELCHANGE);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_NEW_OPTION)));
        std::string chooser;
        // A second probe inside the first: the kind chooser opens on top of the search dialog and
        // has to be closed before the outer probe can go on.
        probeModalDialog(
            [&] {
                send(dialog, IDC_SEARCH_NEW_OPTION);
                return 0;
            },
            [&](HWND kinds) {
                chooser = windowText(kinds);
                return IDCANCEL;
            });
        EXPECT_EQ(chooser, "New Option");
        // Cancelling the chooser creates no option, so there is nothing to edit yet.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_EDIT_OPTION)));
    });
}

TEST_F(SearchCommandsTest, SearchAgainFindsTheNextMatchWithoutTheDialog) {
    select(kSkills, "Lore");
    // Closes the sublist, so that the two items the search should find have no lines of their own
    // at the start.
    command(IDM_OPEN_CLOSE_SUBLIST);
    ASSERT_EQ(lineOf(kSkills, "Herbcraft"), -1);
    // Filled in directly, because an earlier search is what lets Search Again run without its
    // dialog. As plain text, "x*2" matches the formulas of Herbcraft and Starlore.
    searchSettings().searchText = "x*2";
    select(kSkills, "Swordplay");
    command(IDM_SEARCH_AGAIN);
    EXPECT_EQ(currentLine(kSkills), "Herbcraft") << "its closed sublist opens";
    command(IDM_SEARCH_AGAIN);
    EXPECT_EQ(currentLine(kSkills), "Starlore");
    // No later item matches, so the search wraps round and arrives at Herbcraft again.
    command(IDM_SEARCH_AGAIN);
    EXPECT_EQ(currentLine(kSkills), "Herbcraft");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    searchSettings().searchText = "zzz";
    command(IDM_SEARCH_AGAIN);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No match found."});
    // A failed search must leave the current line where it was.
    EXPECT_EQ(currentLine(kSkills), "Herbcraft");
}

TEST_F(SearchCommandsTest, PatternTooComplexIsReportedOnceAndEndsTheSearch) {
    // "(a+)+[bc]" tries every split of a run of a's that no b or c ends.
    for (ItemRecord* item = sheet->lists[kAttributes].firstItem.get(); item;
         item = item->next.get())
        item->notes = std::string(40, 'a');
    // All the attributes carry such notes, but the first error has to end the search, so one
    // message is expected and not one for each item.
    const std::vector<std::string> reported{"Regular expression error: match too complex"};
    select(kAttributes, "Might");
    searchDialog(IDM_SEARCH, [&](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, IDC_SEARCH_REGEXP), BM_CLICK, 0, 0);
        type(dialog, IDC_SEARCH_TEXT, "(a+)+[bc]");
        send(dialog, IDOK);
        EXPECT_EQ(find(dialog), (std::vector<std::string>{"(None found)", "", ""}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SEARCH_CHANGE_ALL)));
    });
    EXPECT_EQ(messages.texts(), reported);

    // Cleared so that the second comparison counts only what Search Again reports. It runs with
    // the pattern the dialog left in the settings.
    messages.clear();
    command(IDM_SEARCH_AGAIN);
    EXPECT_EQ(messages.texts(), reported);
}

TEST_F(SearchCommandsTest, SearchAgainWithNothingToSearchForOpensTheDialog) {
    select(kAttributes, "Wits");
    // The fixture has just reset the settings, so there is no search to repeat and the command
    // must fall back to the dialog. The probe does nothing, since the helper already checks that
    // the dialog appeared.
    searchDialog(IDM_SEARCH_AGAIN, [](HWND) {});
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}
