/*
 * Makes new documents both through the modal New dialog and by direct newDocument calls, then
 * checks the MDI children, sheets, ini values and messages that result. A modal dialog holds up
 * its caller, so the tests hand over a probe that works the controls and returns the button to end
 * with. When a second dialog follows the first, a timer callback answers it, and the two share
 * their state through static members. After that a test finds the new window under the MDI client
 * and reads the sheet or template behind it.
 */
#include "core/preferences.h"
#include "core/ui/document_messages.h"
#include "datasheets/data_sheet_registry.h"
#include "dialogs/ui/sheet_window_state.h"
#include "files/file_kinds.h"
#include "items/ui/selection_window.h"
#include "itemtree/list_find.h"
#include "printing/ui/designer_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "shell/ui/new_document.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string iniValue(const char* key) {
    char text[MAX_PATH];
    GetPrivateProfileStringA(shell.mainSectionName.c_str(), key, "<none>", text, sizeof text,
                             ShellFrameTest::iniPath().c_str());
    return text;
}

std::string temporaryPath(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    // GetTempPathA ends the directory with a backslash, so the name can follow directly.
    return std::string(directory) + name;
}

bool itemEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// CheckRadioButton moves the check mark but sends the dialog no BN_CLICKED, so the notification is
// sent separately; without it the dialog would not react to the new type.
void clickType(HWND dialog, int id) {
    CheckRadioButton(dialog, IDC_NEWFILE_SHEET, IDC_NEWFILE_GROUP, id);
    notifyDialog(dialog, id, BN_CLICKED);
}

// The named control of the sheet's main dialog.
HWND control(CharacterSheet& sheet, const char* name) {
    for (DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
        if (textOrEmpty(item->name) == name)
            return static_cast<HWND>(item->window);
    // Null means that no item has the name; the loop can also return null for a matching item that
    // holds no window.
    return nullptr;
}

class NewDocumentTest : public SheetFrameTest {
  protected:
    HWND activeChild() {
        return reinterpret_cast<HWND>(SendMessageA(shell.mdiClient, WM_MDIGETACTIVE, 0, 0));
    }

    // File | New, with the probe looking at the dialog and naming the
    // button that ends it; a second probe answers the dialog that follows.
    void newThroughDialog(const std::function<int(HWND)>& probe,
                          std::function<int(HWND)> then = nullptr) {
        bool probed = false;
        UINT_PTR timer = 0;
        probeModalDialog(
            [&] {
                command(IDM_NEW);
                return 0;
            },
            [&](HWND dialog) {
                probed = true;
                // The second dialog may run its own modal loop before control gets back to
                // newThroughDialog, so the timer must already be ticking when the first probe
                // returns. That loop then dispatches the ticks.
                if (then) {
                    answered = dialog;
                    following = std::move(then);
                    timer = SetTimer(nullptr, 0, 10, answerFollowing);
                }
                return probe(dialog);
            });
        pumpMessages();
        // Stops a timer whose dialog did not come up. After a normal run the callback has already
        // killed it, and without a second probe the id is still 0; in both cases the call merely
        // fails.
        KillTimer(nullptr, timer);
        EXPECT_TRUE(probed);
        EXPECT_EQ(following, nullptr) << "the following dialog did not come up";
        // The member is static and outlives the test, while the locals its probe captured do not,
        // so an unanswered probe must not stay behind.
        following = nullptr;
    }

    // Ticks until a dialog other than the first is open. The first one can still be found for a
    // while after its probe has returned, hence the comparison with answered.
    static void CALLBACK answerFollowing(HWND, UINT, UINT_PTR timer, DWORD) {
        HWND dialog = findOpenDialog();
        if (!dialog || dialog == answered || !following)
            return;
        KillTimer(nullptr, timer);
        // The timer is killed and the probe moved out before it runs: should the probe dispatch
        // messages, a late tick finds following empty and returns.
        const std::function<int(HWND)> probe = std::exchange(following, nullptr);
        // Posted rather than sent, so the dialog ends after this callback has returned. A probe
        // that returns 0 presses nothing.
        if (const int command = probe(dialog))
            PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }

    // A timer procedure receives no pointer of the caller's, so the handle of the first dialog and
    // the waiting probe reach it through static members.
    static inline HWND answered = nullptr;
    static inline std::function<int(HWND)> following;

    MessageRecorder messages;
};

TEST_F(NewDocumentTest, NewCharacterFromTheSampleTemplateIsFilledSavedAndReadBack) {
    EXPECT_TRUE(enabled(IDM_NEW));
    newThroughDialog([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_NEWFILE_SHEET), BST_CHECKED);
        const std::vector<std::string> templates = listBoxLines(dialog, IDC_NEWFILE_TEMPLATES);
        EXPECT_EQ(templates, (std::vector<std::string>{"emberfall.cst", "emberfall_journal.cst",
                                                       "emberfall_quick.cst"}));
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_NEWFILE_DESCRIPTION)), "A hero of Emberfall");
        // Only the kinds whose windows can start a document are offered.
        EXPECT_TRUE(itemEnabled(dialog, IDC_NEWFILE_TEMPLATE));
        EXPECT_TRUE(itemEnabled(dialog, IDC_NEWFILE_DATA_SHEET));
        EXPECT_TRUE(itemEnabled(dialog, IDC_NEWFILE_PRINT_TEMPLATE));
        EXPECT_TRUE(itemEnabled(dialog, IDC_NEWFILE_GROUP));
        // Going to a data sheet and back must disable the template list, enable it again and leave
        // it with the same lines as before.
        clickType(dialog, IDC_NEWFILE_DATA_SHEET);
        EXPECT_FALSE(itemEnabled(dialog, IDC_NEWFILE_TEMPLATES));
        EXPECT_FALSE(itemEnabled(dialog, IDC_NEWFILE_GAME_SYSTEM));
        clickType(dialog, IDC_NEWFILE_SHEET);
        EXPECT_TRUE(itemEnabled(dialog, IDC_NEWFILE_TEMPLATES));
        EXPECT_EQ(listBoxLines(dialog, IDC_NEWFILE_TEMPLATES), templates);
        return IDOK;
    });
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    // The template's Skills list window comes up with the sheet window.
    HWND window = FindWindowExA(shell.mdiClient, nullptr, kSheetWindowClass, nullptr);
    ASSERT_NE(window, nullptr);
    // rfind with position 0 is a prefix test, so both "Untitled" and "Untitled 3" pass.
    EXPECT_EQ(windowText(window).rfind("Untitled", 0), 0u);
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->kind, kSheetCharacter);
    EXPECT_TRUE(sheet->flags & kSheetUntitled);
    // A template chosen in the dialog is remembered; one given as an argument is not, as a later
    // test checks.
    EXPECT_EQ(iniValue("defTemplate"), "emberfall.cst");

    HWND player = control(*sheet, "player");
    ASSERT_NE(player, nullptr);
    SetFocus(player);
    SetWindowTextA(player, "Ada Brenn");
    // IDOK is what Enter sends in a dialog without a default button. The new text is expected to
    // count as a modification after it.
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    pumpMessages();
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // Save asks for a name, as the sheet has none yet.
    const std::string path = temporaryPath("vell-new-sheet.chr");
    // A file left by an earlier run could bring up an overwrite question that the probe does not
    // answer.
    DeleteFileA(path.c_str());
    const INT_PTR saved =
        probeModalDialog([&] { return saveCharsheet(window, *sheet, false) ? 1 : 0; },
                         [&](HWND dialog) {
                             // The file name box is the combo box cmb13 in newer common dialogs
                             // and the plain edit edt1 in others, so the edit is the fallback.
                             HWND field = GetDlgItem(dialog, cmb13);
                             SetWindowTextA(field ? field : GetDlgItem(dialog, edt1), path.c_str());
                             return IDOK;
                         });
    ASSERT_EQ(saved, 1) << testing::PrintToString(messages.texts());
    EXPECT_FALSE(sheet->flags & kSheetUntitled);
    // The window goes first, so the name read back below has to come from the file. The sheet
    // pointer is not used past this point.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    pumpMessages();

    HWND reopened = nullptr;
    std::string reopenedPath = path;
    ASSERT_EQ(openFileByType(frame, reopenedPath, "vell-new-sheet.chr", reopened), 1);
    CharacterSheet* read = getWindowSheet(reopened);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->kind, kSheetCharacter);
    EXPECT_EQ(windowText(control(*read, "player")), "Ada Brenn");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    DeleteFileA(path.c_str());
}

// A new player's road: the new character has a name field, a player field
// tall enough for its letters, and offers the skills of the data sheets
// the template names without anything loaded by hand, even after a file
// dialog has moved the current folder away from the samples.
TEST_F(NewDocumentTest, ANewCharacterHasANameAndPicksSkillsFromTheTemplatesDataSheets) {
    // Both data sheets start out unloaded, so the skills offered at the end must have been loaded
    // on behalf of the new sheet.
    for (const char* name : {"emberfall_skills.cds", "emberfall_gear.cds"})
        unloadDataSheet("Emberfall", name);
    char previousFolder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof previousFolder, previousFolder);
    char elsewhere[MAX_PATH] = "";
    GetWindowsDirectoryA(elsewhere, sizeof elsewhere);
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere));
    HWND window = newDocument(frame, {"chr", "Emberfall", "emberfall.cst"});
    // The current folder belongs to the whole process, so it is put back before an assertion can
    // leave the test early.
    SetCurrentDirectoryA(previousFolder);
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->usedDataSheets,
              (std::vector<std::string>{"emberfall_skills.cds", "emberfall_gear.cds"}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    HWND player = control(*sheet, "player");
    ASSERT_NE(player, nullptr);
    HDC dc = GetDC(player);
    // A fresh DC holds the system font, so the field's own font is selected before measuring. If
    // WM_GETFONT returns null, the selection fails and the system font stays, which is also what
    // such a control draws with.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(player, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(player, dc);
    RECT client;
    GetClientRect(player, &client);
    EXPECT_GE(client.bottom, metrics.tmHeight) << "the letters fit";

    // Save proposes the hero's name, in the source directory.
    HWND name = control(*sheet, "Name");
    ASSERT_NE(name, nullptr);
    SetFocus(name);
    SetWindowTextA(name, "Ada Brenn");
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    pumpMessages();
    // Filled in by the probe, because the dialog's controls are gone once it has ended. The probe
    // cancels, so the proposals are read and no file is saved.
    std::string proposedName;
    std::string proposedFolder;
    probeModalDialog([&] { return saveCharsheet(window, *sheet, false) ? 1 : 0; },
                     [&](HWND dialog) {
                         HWND field = GetDlgItem(dialog, cmb13);
                         proposedName = windowText(field ? field : GetDlgItem(dialog, edt1));
                         char folder[MAX_PATH] = "";
                         SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder,
                                      reinterpret_cast<LPARAM>(folder));
                         proposedFolder = folder;
                         return IDCANCEL;
                     });
    EXPECT_EQ(proposedName, "Ada Brenn.chr");
    // The folder is recognised by a template it holds rather than by its spelling, as one
    // directory can be written in several ways.
    EXPECT_NE(GetFileAttributesA((proposedFolder + "\\emberfall.cst").c_str()),
              INVALID_FILE_ATTRIBUTES)
        << proposedFolder;

    // Its list windows show column headers.
    ASSERT_GE(sheet->listCount, 2);
    for (int list : {0, 1})
        EXPECT_TRUE(hasText(sheet->lists[list].header)) << sheet->lists[list].name;

    // Index of the list in the sheet; the title "Available Skills" below confirms that it is the
    // intended one.
    constexpr int kSkills = 1;
    ASSERT_EQ(openListWindow(*sheet, kSkills), 1);
    pumpMessages();
    SendMessageA(listWindowOf(*sheet, kSkills), WM_COMMAND, IDM_NEW_ITEM, 0);
    pumpMessages();
    HWND selection = selectionWindowHandle();
    ASSERT_NE(selection, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowText(selection), "Available Skills");
    EXPECT_GT(SendMessageA(GetDlgItem(selection, IDC_SELECT_LIST), LB_GETCOUNT, 0, 0), 0);
    closeSelectionWindow();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// A template marked to run its generation script on New hands the new sheet
// to the whole script file, header and all, with isOnNew set.
TEST_F(NewDocumentTest, ATemplateThatRunsItsGenerationScriptMakesAReadyHero) {
    newThroughDialog([](HWND dialog) {
        // Selecting a line by message raises no LBN_SELCHANGE, so the notification follows by
        // hand. The start index -1 searches the list from its top.
        SendDlgItemMessageA(dialog, IDC_NEWFILE_TEMPLATES, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("emberfall_quick.cst"));
        notifyDialog(dialog, IDC_NEWFILE_TEMPLATES, LBN_SELCHANGE);
        return IDOK;
    });
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    HWND window = FindWindowExA(shell.mdiClient, nullptr, kSheetWindowClass, nullptr);
    ASSERT_NE(window, nullptr);
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    SheetListRecord* skills = findListByName(sheet, "Skills");
    ASSERT_NE(skills, nullptr);
    std::vector<std::string> made;
    // Turns each item into "name level", so one comparison covers the names, the levels and their
    // order.
    for (const ItemRecord* item = skills->firstItem.get(); item; item = item->next.get())
        made.push_back(textOrEmpty(item->name) + " " + textOrEmpty(item->levelText));
    // The Combat skills by name; Riding's "Adept" is its rank 2.
    EXPECT_EQ(made, (std::vector<std::string>{"Archery 1", "Swordplay 1", "Riding 2"}));
    // An MDI client left disabled after the script would keep the user out of the document
    // windows.
    EXPECT_TRUE(IsWindowEnabled(shell.mdiClient));
}

TEST_F(NewDocumentTest, ArgumentsNamingEverythingSkipTheDialogAndLeaveTheRememberedTemplate) {
    HWND window = newDocument(frame, {"chr", "Emberfall", "emberfall.cst"});
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowClassName(window), kSheetWindowClass);
    EXPECT_EQ(iniValue("defTemplate"), "<none>");

    // A template that cannot be opened gives a null window and exactly one message.
    EXPECT_EQ(newDocument(frame, {"chr", "Emberfall", "missing.cst"}), nullptr);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Can't open character sheet missing.cst."});
}

TEST_F(NewDocumentTest, UntitledNamesCountOnWhateverTheKind) {
    findOrAddGameSystem("Emberfall", gameSystemList);
    preferences().gameSystem = "Emberfall";
    std::vector<std::string> titles;
    // Two different kinds in a row show that they draw on one shared count.
    for (int type : {IDC_NEWFILE_DATA_SHEET, IDC_NEWFILE_TEMPLATE}) {
        newThroughDialog(
            [type](HWND dialog) {
                clickType(dialog, type);
                HWND systems = GetDlgItem(dialog, IDC_NEWFILE_GAME_SYSTEM);
                SendMessageA(systems, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("Emberfall"));
                notifyDialog(dialog, IDC_NEWFILE_GAME_SYSTEM, CBN_SELCHANGE);
                return IDOK;
            },
            type == IDC_NEWFILE_DATA_SHEET ? [](HWND) { return IDOK; }
                                           : std::function<int(HWND)>());
        titles.push_back(windowText(activeChild()));
    }
    EXPECT_EQ(
        windowClassName(FindWindowExA(shell.mdiClient, nullptr, "MdiDatasheetChild", nullptr)),
        "MdiDatasheetChild");
    ASSERT_EQ(titles.size(), 2u);
    // The count may have advanced before this test, so the first title sets the base. "Untitled "
    // has nine characters: from "Untitled 3" substr(9) takes "3", and the next title must be
    // "Untitled 4". A bare "Untitled" counts as 0 and must be followed by "Untitled 1".
    const int first = titles[0] == "Untitled" ? 0 : std::stoi(titles[0].substr(9));
    EXPECT_EQ(titles[1], "Untitled " + std::to_string(first + 1));
    EXPECT_EQ(iniValue("NewFileGameSystem"), "Emberfall");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Neither kind of new data sheet takes its game system from the New dialog
// unless a macro data sheet is given one there: each asks for it, offering
// the current one, and Cancel makes nothing.
TEST_F(NewDocumentTest, NewDataSheetsAskForTheirGameSystem) {
    findOrAddGameSystem("Emberfall", gameSystemList);
    preferences().gameSystem = "Emberfall";
    struct Case {
        int type;
        const char* windowClass;
    };
    for (const Case& c : {Case{IDC_NEWFILE_DATA_SHEET, "MdiDatasheetChild"},
                          Case{IDC_NEWFILE_MACRO_DATA_SHEET, "LumTabbedDataSheet"}}) {
        // Picks the first row of the game system list, after which the test counts on a second
        // dialog asking for the system.
        const auto chooseNone = [&c](HWND dialog) {
            clickType(dialog, c.type);
            SendMessageA(GetDlgItem(dialog, IDC_NEWFILE_GAME_SYSTEM), CB_SETCURSEL, 0, 0);
            if (c.type == IDC_NEWFILE_MACRO_DATA_SHEET)
                SendMessageA(GetDlgItem(dialog, IDC_NEWFILE_TEMPLATES), LB_SETCURSEL, 0, 0);
            return IDOK;
        };
        // Cancel has to come first: the lookup below finds a window of the class whoever made it,
        // so one left by the IDOK round would make the Cancel round fail.
        for (const int answer : {IDCANCEL, IDOK}) {
            std::string offered;
            newThroughDialog(chooseNone, [&](HWND chooser) {
                // Read before the answer goes out, while the chooser still exists.
                offered = windowText(GetDlgItem(chooser, 101));
                return answer;
            });
            EXPECT_EQ(offered, "Emberfall") << c.windowClass;
            HWND made = FindWindowExA(shell.mdiClient, nullptr, c.windowClass, nullptr);
            EXPECT_EQ(made != nullptr, answer == IDOK) << c.windowClass;
        }
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(NewDocumentTest, ANewPrintTemplateOpensUntitledInTheDesigner) {
    newThroughDialog([](HWND dialog) {
        clickType(dialog, IDC_NEWFILE_PRINT_TEMPLATE);
        SendMessageA(GetDlgItem(dialog, IDC_NEWFILE_GAME_SYSTEM), CB_SETCURSEL, 0, 0);
        return IDOK;
    });
    HWND designer = activeChild();
    // Asserted before the dereference below, since the active child might be no designer window or
    // there might be none.
    ASSERT_TRUE(designerTemplate(designer));
    const PrintTemplate& created = *designerTemplate(designer);
    EXPECT_EQ(created.name, windowText(designer));
    EXPECT_EQ(0u, created.name.rfind("Untitled", 0));
    ASSERT_EQ(1u, created.pages.size());
    EXPECT_EQ("Page 1", created.pages[0].name().value_or(""));
    EXPECT_TRUE(created.flags & kTemplateUntitled);
    // The test printer may or may not be there while this runs: without it
    // the page is laid out without a printer, after one message.
    const std::vector<std::string> noPrinter{"No default printer has been selected. Make sure "
                                             "you select a default printer in your Settings."};
    // Two outcomes pass: no message, or this one exactly once. A repeated or different message
    // fails.
    EXPECT_TRUE(messages.texts().empty() || messages.texts() == noPrinter)
        << testing::PrintToString(messages.texts());
}

} // namespace
