// Scripts show dialogs and the progress window in the real frame: the test
// fills the dialog through messages and reads back what the script's
// variables received.

#include "core/source_files.h"
#include "core/ui/help.h"
#include "expr/symbol_table.h"
#include "resources/resource.h"
#include "resources/script_windows_ids.h"
#include "scripts/script_run.h"
#include "scripts/script_statements.h"
#include "scripts/ui/user_progress_window.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/scripts/script_results.h"
#include "tests/scripts/ui/list_box_click.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class ScriptDialogWindowTest : public SheetFrameTest {
  protected:
    // The hooks set by the help test capture locals of its body by reference, and those are gone
    // by now, so both are cleared before the base class takes the frame down. A progress window
    // that a failed test left open is closed first.
    void TearDown() override {
        closeScriptProgress();
        setHelpKeywordOpener(nullptr);
        setFileExistsCheck(nullptr);
        SheetFrameTest::TearDown();
    }

    // Gives null when the window did not open, so callers assert on the result before they use it.
    CharacterSheet* openTamsin() {
        HWND window = open("tamsin.chr");
        return window ? getWindowSheet(window) : nullptr;
    }

    // Reads a variable from the sheet's own symbols after the run; an array comes back as one text
    // such as [Ada,Bran].
    std::string value(CharacterSheet& sheet, const char* name) {
        return scriptVariableText(sheet.scriptSymbols.get(), name);
    }

    // Records the texts of message boxes; a test that expects none compares them with an empty
    // list.
    MessageRecorder messages;
};

// Controls are numbered from 100 in script order. A labelled field takes two ids, label first,
// while the checkbox takes one, which is why the ids after 104 go on with 105 for the label of
// folk. The two empty heroes are the free places that the match list fills.
constexpr const char* kPartyScript = "var name = \"Tamsin\";\r\n"
                                     "array heroes[] = \"\", \"\";\r\n"
                                     "array roles[] = \"scout\", \"guide\";\r\n"
                                     "dialog answer, \"Party of $$name\";\r\n"
                                     "  edittext name, Name;\r\n"                    // 100, 101
                                     "  number age, Age;\r\n"                        // 102, 103
                                     "  checkbox brave, Brave;\r\n"                  // 104
                                     "  dropdown folk, Folk, human, elf, dwarf;\r\n" // 105, 106
                                     "  matchbox heroes, roles, Heroes;\r\n"         // 107, 108
                                     "  matchlist Candidates, Bran, Ada;\r\n"        // 109, 110
                                     "end\r\n";

TEST_F(ScriptDialogWindowTest, TheUserFillsTheDialogAndTheScriptGetsTheValues) {
    CharacterSheet* sheet = openTamsin();
    ASSERT_NE(sheet, nullptr) << testing::PrintToString(messages.texts());
    std::string caption, shownName;
    Texts candidates;
    // The first callable stays inside execScript until the dialog closes, so the second has to do
    // the user's part meanwhile. The result is that of the first callable, not the button id the
    // probe returns.
    const INT_PTR result = probeModalDialog(
        [&] {
            return static_cast<INT_PTR>(
                execScript(*sheet, nullptr, "test", kPartyScript, nullptr, nullptr));
        },
        [&](HWND dialog) {
            caption = windowText(dialog);
            shownName = windowText(GetDlgItem(dialog, 101));
            // Read before the clicks below, which take names out of the list. The script names
            // Bran first, but the list shows Ada first.
            candidates = listBoxLines(dialog, 110);
            SetWindowTextA(GetDlgItem(dialog, 101), "Tamsin Reedwater");
            // The number field takes an expression: 20+3 reaches the script as 23.
            SetWindowTextA(GetDlgItem(dialog, 103), "20+3");
            SendMessageA(GetDlgItem(dialog, 104), BM_SETCHECK, BST_CHECKED, 0);
            // The selection counts from zero, so 2 is the third choice, dwarf.
            SendMessageA(GetDlgItem(dialog, 106), CB_SETCURSEL, 2, 0);
            HWND box = GetDlgItem(dialog, 108);
            HWND list = GetDlgItem(dialog, 110);
            // Ada leaves the list when she is placed, so Bran has moved up to row 0 for the second
            // click.
            clickListBoxRow(list, 0); // Ada fills the first empty name
            clickListBoxRow(list, 0); // then Bran the second
            clickListBoxRow(box, 0);  // the values of the two rows change places
            // This second click completes the exchange. The heroes stay in their rows and the
            // roles move: scout, guide becomes guide, scout.
            clickListBoxRow(box, 1, true);
            return IDOK;
        });
    EXPECT_EQ(result, 1) << testing::PrintToString(messages.texts());
    EXPECT_EQ(caption, "Party of Tamsin");
    EXPECT_EQ(shownName, "Tamsin");
    EXPECT_EQ(candidates, (Texts{"Ada", "Bran"}));
    EXPECT_EQ(messages.texts(), Texts{});
    // The dialog was closed with IDOK, which is 1, and that number is what answer receives.
    EXPECT_EQ(value(*sheet, "answer"), "1");
    EXPECT_EQ(value(*sheet, "name"), "Tamsin Reedwater");
    EXPECT_EQ(value(*sheet, "age"), "23");
    EXPECT_EQ(value(*sheet, "brave"), "1");
    EXPECT_EQ(value(*sheet, "folk"), "dwarf");
    EXPECT_EQ(value(*sheet, "heroes"), "[Ada,Bran]");
    EXPECT_EQ(value(*sheet, "roles"), "[guide,scout]");
}

TEST_F(ScriptDialogWindowTest, ScriptButtonsEndTheDialogWithTheirValues) {
    CharacterSheet* sheet = openTamsin();
    ASSERT_NE(sheet, nullptr);
    int buttons = 0;
    // The number before a button's caption is the value that answer gets. 1 and 0 show up as the
    // dialog's IDOK and IDCANCEL buttons, while 7 needs a button of its own.
    const char* script = "dialog answer, Choose; edittext word, Word;\r\n"
                         "  button 1, Fine; button 0, No; button 7, Seven;\r\n"
                         "end\r\n";
    probeModalDialog(
        [&] {
            return static_cast<INT_PTR>(
                execScript(*sheet, nullptr, "test", script, nullptr, nullptr));
        },
        [&](HWND dialog) {
            buttons = (GetDlgItem(dialog, IDOK) != nullptr) +
                      (GetDlgItem(dialog, IDCANCEL) != nullptr) +
                      (GetDlgItem(dialog, IDC_HELP_BUTTON) != nullptr);
            SetWindowTextA(GetDlgItem(dialog, 101), "seven");
            // The test does not assume an id for this button: it finds it by caption, then sends
            // the command with the id and handle a real click would carry.
            HWND seven = FindWindowExA(dialog, nullptr, "Button", "Seven");
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(seven), BN_CLICKED),
                         reinterpret_cast<LPARAM>(seven));
            // The button's command has already ended the dialog, so the probe has no button left
            // to name; answer is 7 all the same.
            return 0;
        });
    EXPECT_EQ(buttons, 2); // the script's OK and Cancel; the template's Help is gone
    EXPECT_EQ(value(*sheet, "answer"), "7");
    EXPECT_EQ(value(*sheet, "word"), "seven");
}

TEST_F(ScriptDialogWindowTest, HelpOpensTheSheetsHelpFileAtTheDialogsKeywordElseItsTitle) {
    CharacterSheet* sheet = openTamsin();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->helpFile, "emberfall.hlp");
    const std::string helpPath = joinPath(shellDirectories().source, "emberfall.hlp");
    // Just this one path counts as existing, so the help file need not be on the disk.
    setFileExistsCheck([&](const std::string& path) { return path == helpPath; });
    Texts opened;
    setHelpKeywordOpener([&](const std::string& path, const std::string& keyword) {
        opened.push_back(path + " | " + keyword);
    });
    // The two scripts differ in the keyword statement alone. Without it Help opens at the title,
    // with it at Travel Gear.
    for (const char* script :
         {"dialog a, Packing List; edittext w, Word; end",
          "dialog a, Packing List; keyword Travel Gear; edittext w, Word; end"}) {
        probeModalDialog(
            [&] {
                return static_cast<INT_PTR>(
                    execScript(*sheet, nullptr, "test", script, nullptr, nullptr));
            },
            [](HWND dialog) {
                // Help leaves the dialog open, so the probe still has to close it with IDCANCEL.
                SendMessageA(dialog, WM_COMMAND, IDC_HELP_BUTTON, 0);
                return IDCANCEL;
            });
    }
    EXPECT_EQ(opened, (Texts{helpPath + " | Packing List", helpPath + " | Travel Gear"}));
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(ScriptDialogWindowTest, AMatchListWithoutAMatchBoxFailsTheStatement) {
    CharacterSheet* sheet = openTamsin();
    ASSERT_NE(sheet, nullptr);
    // The answer is set beforehand because the error message appears inside execScript, before it
    // returns. No dialog opens here, so no probe is needed.
    messages.answer(kAnswerOk);
    EXPECT_EQ(execScript(*sheet, nullptr, "test", "dialog a, T; matchlist Names, A, B; end",
                         nullptr, nullptr),
              0);
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_EQ(messages.texts()[0], "Matchlist requires a matchbox in the same dialog.");
}

TEST_F(ScriptDialogWindowTest, ProgressShowsLinesAndAPauseWaitsForTheUser) {
    CharacterSheet* sheet = openTamsin();
    ASSERT_NE(sheet, nullptr);
    std::string pausedCaption, pausedText;
    // Starts as true so that the check below fails if the probe never runs.
    bool frameEnabledWhilePaused = true;
    const INT_PTR result = probeModalDialog(
        [&] {
            // Working is the first caption and first the first line. The pause replaces the
            // caption with Check and keeps the lines.
            return static_cast<INT_PTR>(
                execScript(*sheet, nullptr, "test",
                           "showprogress Working, first;\r\n"
                           "appendprogress second; appendprogress third;\r\n"
                           "pauseprogress \"Check\";\r\n"
                           "stopped = $+canceled;\r\n",
                           nullptr, nullptr));
        },
        [&](HWND dialog) {
            pausedCaption = windowText(dialog);
            pausedText = windowText(GetDlgItem(dialog, IDC_PROGRESS_TEXT));
            frameEnabledWhilePaused = IsWindowEnabled(frame) != 0;
            return IDCANCEL;
        });
    // Cancel in a pause does not break off the script: it runs on to the next statement, where
    // $+canceled is 1, and succeeds. The probe returned IDCANCEL, which is 2, so this 1 comes from
    // execScript.
    EXPECT_EQ(result, 1) << testing::PrintToString(messages.texts());
    EXPECT_EQ(pausedCaption, "Check");
    EXPECT_FALSE(frameEnabledWhilePaused);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(pausedText, "first\r\nsecond\r\nthird");
    // The window goes with the run that showed it.
    EXPECT_EQ(userProgressWindow(), nullptr);
    EXPECT_EQ(value(*sheet, "stopped"), "1");
}

} // namespace
