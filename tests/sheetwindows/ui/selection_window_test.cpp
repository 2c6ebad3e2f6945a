// The item selection window on the sample character: Select Item on the
// Skills list opens it over the Skills category, each chosen item joins the
// list, Find and Next search the category, and the modal form returns one
// item.
#include "core/file_paths.h"
#include "core/preferences.h"
#include "core/source_files.h"
#include "core/ui/help.h"
#include "datasheets/used_data_sheets.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/item_finder.h"
#include "items/ui/select_item_dialog.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/option_item_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Index of the Skills list in the sheet's lists, also used to open and find its list window.
constexpr int kSkills = 1;

using Names = std::vector<std::string>;

// Takes the names from the item records attached to the lines, not from the text the box displays.
// A line without a record reads "(none)".
Names lineNames(HWND listBox) {
    Names names;
    const int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    for (int line = 0; line < count; ++line) {
        auto* item = reinterpret_cast<ItemRecord*>(SendMessageA(listBox, LB_GETITEMDATA, line, 0));
        names.push_back(item ? textOrEmpty(item->name) : "(none)");
    }
    return names;
}

// Finds the first line whose whole name matches, case included. It returns -1 when there is none;
// passed on to LB_SETCURSEL, that value clears the selection.
int lineOf(HWND listBox, const char* name) {
    const Names names = lineNames(listBox);
    for (std::size_t line = 0; line < names.size(); ++line)
        if (names[line] == name)
            return static_cast<int>(line);
    return -1;
}

// Opens the sample with its Skills list window showing. The helpers send commands to that window
// and to the selection window it opens, and look both up again on each call, so no stale handle is
// kept when one closes.
class SelectionWindowTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        HWND window = open("tamsin.chr");
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
        // The sample names its data sheets: they load with it.
        ASSERT_EQ(messages.texts(), Names{});
        // The list window must exist before a test starts: the helpers find the list box in it and
        // send Select Item to it.
        ASSERT_EQ(openListWindow(*sheet, kSkills), 1);
        pumpMessages();
        // The preferences outlive a single test, so the value found here is kept for TearDown. The
        // check is switched off so that the picks do not depend on it.
        checkRequirements = preferences().checkReq;
        preferences().checkReq = false;
        // The search text also outlives a test. While it is empty, Next asks for a text first;
        // with a leftover one it would search at once and the Find test would get no dialog.
        lastItemSearchText().clear();
    }

    void TearDown() override {
        // Closed while the sheet and the frame still exist, before the base takes them down.
        closeSelectionWindow();
        preferences().checkReq = checkRequirements;
        SheetFrameTest::TearDown();
    }

    HWND skillsBox() const { return GetDlgItem(listWindowOf(*sheet, kSkills), kListBoxId); }
    HWND selectionList() const { return GetDlgItem(selectionWindowHandle(), IDC_SELECT_LIST); }

    // Select Item with only the named line of the Skills list selected.
    void selectItemAfter(const char* name) {
        HWND box = skillsBox();
        const int line = lineOf(box, name);
        ASSERT_GE(line, 0) << name;
        // An index of -1 addresses all lines of a multiple-selection box, so this clears the
        // selection before one line is selected.
        SendMessageA(box, LB_SETSEL, FALSE, -1);
        SendMessageA(box, LB_SETSEL, TRUE, line);
        // In a multiple-selection box the caret is separate from the selection, so it is moved to
        // the same line.
        SendMessageA(box, LB_SETCARETINDEX, line, 0);
        SendMessageA(listWindowOf(*sheet, kSkills), WM_COMMAND, IDM_NEW_ITEM, 0);
        pumpMessages();
    }

    // Selects the line in the selection window and sends it the command; a
    // chosen item's entry dialog, titled with its name, ends with OK.
    void pick(const char* name, int id = IDOK) {
        const int line = lineOf(selectionList(), name);
        ASSERT_GE(line, 0) << name;
        SendMessageA(selectionList(), LB_SETCURSEL, line, 0);
        HWND selection = selectionWindowHandle();
        // Other commands, such as opening a sublist, bring up no entry dialog, so they are sent
        // without a probe.
        if (id != IDOK) {
            SendMessageA(selection, WM_COMMAND, id, 0);
        } else {
            std::string entryTitle;
            probeModalDialog(
                [&] {
                    SendMessageA(selection, WM_COMMAND, IDOK, 0);
                    return INT_PTR{0};
                },
                [&](HWND dialog) {
                    entryTitle = windowText(dialog);
                    return IDOK;
                });
            // The title stays empty if no entry dialog came up, so this also fails when the choice
            // was silently ignored.
            EXPECT_EQ(entryTitle, name);
        }
        pumpMessages();
    }

    // Gives "(none)" when no line is selected, since LB_GETCURSEL is then negative, and the range
    // check keeps that from becoming an index.
    std::string currentSelectionLine() const {
        const int line = static_cast<int>(SendMessageA(selectionList(), LB_GETCURSEL, 0, 0));
        const Names names = lineNames(selectionList());
        return line >= 0 && line < static_cast<int>(names.size()) ? names[line] : "(none)";
    }

    // Reads the sheet's own item chain and not the list box, so it shows what was really added and
    // in what order. Only the top level is walked; items in sublists do not appear.
    Names skillNames() const {
        Names names;
        for (ItemRecord* item = sheet->lists[kSkills].firstItem.get(); item;
             item = item->next.get())
            names.push_back(textOrEmpty(item->name));
        return names;
    }

    MessageRecorder messages;
    CharacterSheet* sheet = nullptr;
    // Stays true if SetUp stops before reading the preference; TearDown writes it back in either
    // case.
    bool checkRequirements = true;
};

} // namespace

TEST_F(SelectionWindowTest, SelectItemOpensTheWindowAndAddsEachChosenItem) {
    selectItemAfter("Juggling");
    HWND selection = selectionWindowHandle();
    ASSERT_NE(selection, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowText(selection), "Available Skills");
    EXPECT_EQ(lineNames(selectionList()),
              (Names{"Archery", "Fishing", "Juggling", "Lore", "Swordplay"}));

    pick("Archery");
    // Juggling is both the selected line and the last of the three skills. The first pick lands
    // behind it, and the second behind the first.
    EXPECT_EQ(skillNames(), (Names{"Swordplay", "Lore", "Juggling", "Archery"}));
    pick("Fishing");
    EXPECT_EQ(skillNames(), (Names{"Swordplay", "Lore", "Juggling", "Archery", "Fishing"}));
    EXPECT_TRUE(sheet->flags & kSheetModified);

    selectItemAfter("Swordplay");
    EXPECT_EQ(selectionWindowHandle(), selection) << "the same list reuses the window";
    // Opens Lore in place: its two items appear between Lore and Swordplay, and five lines become
    // seven.
    pick("Lore", IDC_SELECT_OPEN);
    EXPECT_EQ(lineNames(selectionList()), (Names{"Archery", "Fishing", "Juggling", "Lore",
                                                 "Herbcraft", "Starlore", "Swordplay"}));
    EXPECT_EQ(messages.texts(), Names{});
}

TEST_F(SelectionWindowTest, ShiftF1OpensTheHelpOnTheTargetList) {
    std::vector<std::string> keywords;
    setHelpKeywordOpener(
        [&](const std::string&, const std::string& keyword) { keywords.push_back(keyword); });
    sheet->helpFile = "emberfall.hlp";
    const std::string helpPath = joinPath(shellDirectories().source, "emberfall.hlp");
    // Only this one path counts as existing, so the test needs no real help file and also fixes
    // the folder in which it is looked for.
    setFileExistsCheck([&](const std::string& path) { return path == helpPath; });
    selectItemAfter("Juggling");
    SendMessageA(selectionWindowHandle(), WM_COMMAND, IDC_HELP_KEY, 0);
    // Both hooks capture locals by reference, so they are removed before the test returns and
    // those locals are gone.
    setHelpKeywordOpener(nullptr);
    setFileExistsCheck(nullptr);
    // The keyword is made of "List: " and the target list's name, and is looked up once.
    EXPECT_EQ(keywords, Names{"List: Skills"});
    EXPECT_EQ(messages.texts(), Names{});
}

// A list whose category no loaded data sheet fills: Select Item says so and
// offers Load Data Sheet, rather than an empty choice of categories.
TEST_F(SelectionWindowTest, SelectItemWithoutItemsForTheCategoryOffersLoadDataSheet) {
    // Changed only in the open sheet. No loaded data sheet has items of this category, so there is
    // nothing to select from.
    sheet->lists[kSkills].category = "Spells";
    const std::string question =
        "No data sheet with items of the category \"Spells\" is loaded.\n\nLoad a data sheet now?";
    // Set beforehand, because the question is asked while the command is still being handled.
    messages.answer(kAnswerNo);
    selectItemAfter("Juggling");
    EXPECT_EQ(messages.texts(), Names{question});
    EXPECT_EQ(selectionWindowHandle(), nullptr);

    // The same command again, this time accepted. It does not return until the Load Data Sheet
    // dialog closes, so it runs inside a probe.
    messages.answer(kAnswerYes);
    std::string loadCaption;
    probeModalDialog(
        [&] {
            selectItemAfter("Juggling");
            return INT_PTR{0};
        },
        [&](HWND dialog) {
            loadCaption = windowText(dialog);
            return IDCANCEL;
        });
    EXPECT_EQ(loadCaption, "Load Data Sheet");
    // One question for each attempt: cancelling the load dialog ends the matter without asking
    // again.
    EXPECT_EQ(messages.texts(), (Names{question, question}));
}

TEST_F(SelectionWindowTest, SelectFromMasterListAsksForTheCategory) {
    HWND list = listWindowOf(*sheet, kSkills);
    probeModalDialog(
        [&] {
            SendMessageA(list, WM_COMMAND, IDM_SELECT_FROM_MASTER_LIST, 0);
            return INT_PTR{0};
        },
        [](HWND dialog) {
            HWND categories = GetDlgItem(dialog, IDC_SELCAT_LIST);
            // The category is found by its text, so its position in the list does not matter. A
            // start of -1 searches from the top.
            SendMessageA(categories, LB_SETCURSEL,
                         SendMessageA(categories, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("Skills")),
                         0);
            return IDOK;
        });
    pumpMessages();
    // The category dialog is closed by now; the selection window it led to stays open.
    ASSERT_NE(selectionWindowHandle(), nullptr);
    EXPECT_EQ(windowText(selectionWindowHandle()), "Available Skills");
}

TEST_F(SelectionWindowTest, FillingTheListToItsMaximumClosesTheWindow) {
    // The sample has three skills, so a maximum of four leaves room for one. The single pick fills
    // the list and the window must close by itself.
    sheet->lists[kSkills].maxItems = 4;
    selectItemAfter("Juggling");
    ASSERT_NE(selectionWindowHandle(), nullptr);
    pick("Archery");
    EXPECT_EQ(skillNames().size(), 4u);
    EXPECT_EQ(selectionWindowHandle(), nullptr);
}

TEST_F(SelectionWindowTest, FindOpensTheSublistThatHoldsTheItemAndNextWraps) {
    selectItemAfter("Juggling");
    ASSERT_NE(selectionWindowHandle(), nullptr);
    // Starts the search from the first line, Archery, whatever the window selected on opening.
    SendMessageA(selectionList(), LB_SETCURSEL, 0, 0);
    const INT_PTR found = probeModalDialog(
        [&] {
            // SetUp left the search text empty, so Next has to bring up the Find dialog before it
            // can search.
            SendMessageA(selectionWindowHandle(), WM_COMMAND, IDC_SELECT_NEXT, 0);
            return INT_PTR{1};
        },
        [](HWND dialog) {
            // Upper case, and the item is inside the closed Lore sublist. The search must ignore
            // case, look into sublists and open the one that holds the match.
            SetDlgItemTextA(dialog, IDC_FIND_TEXT, "STAR");
            return IDOK;
        });
    EXPECT_EQ(found, 1);
    EXPECT_EQ(currentSelectionLine(), "Starlore");
    EXPECT_EQ(lineNames(selectionList()), (Names{"Archery", "Fishing", "Juggling", "Lore",
                                                 "Herbcraft", "Starlore", "Swordplay"}));

    // Written through the returned reference, so the next two searches start without the dialog.
    lastItemSearchText() = "ery";
    // "ery" occurs only in Archery. From Starlore the search passes Swordplay, reaches the end and
    // goes on from the top.
    SendMessageA(selectionWindowHandle(), WM_COMMAND, IDC_SELECT_NEXT, 0);
    EXPECT_EQ(currentSelectionLine(), "Archery") << "wrapped round";
    SendMessageA(selectionWindowHandle(), WM_COMMAND, IDC_SELECT_NEXT, 0);
    EXPECT_EQ(currentSelectionLine(), "Archery");
    // Only the last search reports: starting on the sole match it finds no other item, and the
    // selection stays there. The one that wrapped round says nothing.
    EXPECT_EQ(messages.texts(), (Names{"No item with the text 'ery' in its name was found."}));
}

TEST_F(SelectionWindowTest, ModalFormReturnsTheChosenItem) {
    SelectItemRequest request;
    request.owner = frame;
    request.gameSystem = sheet->gameSystem;
    request.sheet = sheet;
    request.category = findGameSystemCategory(*sheet->gameSystem, "Skills", true);
    ItemRecord* chosen = nullptr;
    const INT_PTR result =
        probeModalDialog([&] { return INT_PTR{runSelectItemDialog(request, chosen)}; },
                         [](HWND dialog) {
                             EXPECT_TRUE(dialogShowsText(dialog, "Cancel"));
                             HWND list = GetDlgItem(dialog, IDC_SELECT_LIST);
                             SendMessageA(list, LB_SETCURSEL, lineOf(list, "Fishing"), 0);
                             return IDOK;
                         });
    EXPECT_EQ(result, 1);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(textOrEmpty(chosen->name), "Fishing");

    // Without a category there is nothing to show. The call returns 2 after a message and opens no
    // dialog, so it needs no probe.
    request.category = nullptr;
    EXPECT_EQ(runSelectItemDialog(request, chosen), 2);
    // A count of one also shows that the successful run before gave no message.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "No Data Available");
}

TEST_F(SelectionWindowTest, AnOptionsItemSelectionOfACategoryOffersItsDataSheetItems) {
    // chooseOptionItem is not given a sheet; it takes it from this shared context, which has to be
    // set before the call.
    optionEditContext().sheet = sheet;
    std::string caption, name;
    const bool chosen =
        probeModalDialog(
            [&] { return INT_PTR{chooseOptionItem(frame, "*Skil : Pick a skill", name)}; },
            [&](HWND dialog) {
                caption = windowText(dialog);
                HWND list = GetDlgItem(dialog, IDC_SELECT_LIST);
                SendMessageA(list, LB_SETCURSEL, lineOf(list, "Fishing"), 0);
                return IDOK;
            }) != 0;
    // The context outlives the test, so it must not keep pointing at a sheet that is closed with
    // it.
    optionEditContext().sheet = nullptr;
    EXPECT_TRUE(chosen);
    EXPECT_EQ(caption, "Pick a skill");
    EXPECT_EQ(name, "Fishing");
}

// Check Requirements changed in Preferences shows at once in the open
// window's box, which tells what its next add does.
TEST_F(SelectionWindowTest, TheCheckReqBoxFollowsThePreferences) {
    selectItemAfter("Juggling");
    HWND selection = selectionWindowHandle();
    ASSERT_NE(selection, nullptr);
    // SetUp switched the preference off, so the box has to start unchecked.
    ASSERT_FALSE(IsDlgButtonChecked(selection, IDC_SELECT_CHECK_REQ));
    const auto setInPreferences = [&](bool on) {
        // The selection window stays open behind the Preferences dialog, so this form of the probe
        // is told about it.
        probeModalDialogBeside(
            selection,
            [&] {
                command(IDM_PREFERENCES);
                return 0;
            },
            [&](HWND dialog) {
                CheckDlgButton(dialog, IDC_PREFS_CHECK_REQ, on ? BST_CHECKED : BST_UNCHECKED);
                return IDOK;
            });
    };
    setInPreferences(true);
    EXPECT_TRUE(preferences().checkReq);
    // The same window handle as before: the box has to change in the open window, without
    // reopening it.
    EXPECT_TRUE(IsDlgButtonChecked(selection, IDC_SELECT_CHECK_REQ));
    // Switched back as well, so that a box which can only be turned on would not pass.
    setInPreferences(false);
    EXPECT_FALSE(IsDlgButtonChecked(selection, IDC_SELECT_CHECK_REQ));
    EXPECT_EQ(messages.texts(), Names{});
}

// An option's item selection of a sheet list offers the list's items of the
// category named after the colon.
TEST_F(SelectionWindowTest, AnOptionsItemSelectionOfAListOffersTheItemsOfItsCategory) {
    optionEditContext().sheet = sheet;
    Names offered;
    std::string name;
    // Without an asterisk the text before the colon names a list of the sheet, here Skills, and
    // the text after it the category, here Lore.
    probeModalDialog([&] { return INT_PTR{chooseOptionItem(frame, "Skills : Lore", name)}; },
                     [&](HWND dialog) {
                         offered = listBoxLines(dialog, IDC_GETITEM_LIST);
                         // No line is selected before OK, so the result must be the line the
                         // dialog starts on, the first one, Herbcraft.
                         return IDOK;
                     });
    optionEditContext().sheet = nullptr;
    EXPECT_EQ(offered, (Names{"Herbcraft", "Starlore"}));
    EXPECT_EQ(name, "Herbcraft");
}
