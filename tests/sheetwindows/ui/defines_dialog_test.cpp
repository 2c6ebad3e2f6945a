// The defines editor on a copy of the sample template: defines added,
// changed, reordered and deleted through the dialogs, saved and read back.

#include "keywords/keyword_table.h"
#include "resources/resource.h"
#include "resources/sheet_defines_ids.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/template_copy_fixture.h"

#include "sheetwindows/ui/sheet_save.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Works the defines dialog as a user would, by button presses, typed text and list selections sent
// as messages. The fixture it extends supplies the template copy, its window and the recorded
// messages.
class DefinesDialogTest : public TemplateCopyTest {
  protected:
    // The bare id in wParam leaves the notification code 0, which is BN_CLICKED.
    static void press(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, id, 0); }

    static void type(HWND dialog, int id, const char* text) {
        SetDlgItemTextA(dialog, id, text);
        // A multiline edit control sends no EN_CHANGE for text set from code, so it is sent here.
        notifyDialog(dialog, id, EN_CHANGE);
    }

    static void select(HWND dialog, int id, int line) {
        SendMessageA(GetDlgItem(dialog, id), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE by itself, so the dialog is told here.
        notifyDialog(dialog, id, LBN_SELCHANGE);
    }

    // Presses the button that opens a define's editor and lets the probe fill it.
    static void inEditor(HWND defines, int button, const std::function<int(HWND)>& probe) {
        // Nested in the probe of the list dialog: the press waits until the editor has ended, so
        // the caller sees the list already updated.
        probeModalDialog(
            [&] {
                press(defines, button);
                return 0;
            },
            probe);
    }
};

TEST_F(DefinesDialogTest, DefinesAddedChangedAndDeletedAreSavedAndReadBack) {
    EXPECT_TRUE(enabled(IDM_DEFINES));
    // The value before any edit; later expectations are this plus 5.
    const std::string hitPoints = variableText(*sheet, "hitPoints");
    const std::string reportText =
        "'luck' references 'bonus' before 'bonus' is defined in the list. Functions and arrays "
        "must be defined in the list before they are used.";
    // Answers are used in this order: OK to the report after luck is added, Cancel to the same
    // report when the dialog is closed.
    messages.answer(kAnswerOk);
    messages.answer(kAnswerCancel);
    probeModalDialog(
        [&] {
            command(IDM_DEFINES);
            return 0;
        },
        [&](HWND defines) {
            EXPECT_EQ(listBoxLines(defines, IDC_DEFINES_LIST),
                      (Lines{"hitPoints", "bonus(a)", "ranks[3]"}));
            // A new variable goes after the selected first line; it uses a
            // function defined below it, which is reported.
            inEditor(defines, IDC_DEFINES_VARIABLE, [](HWND editor) {
                // OK is disabled while the editor is empty and enabled once it has a name and a
                // formula.
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, IDOK)));
                type(editor, IDC_DEFINE_NAME, "luck");
                type(editor, IDC_DEFINE_FORMULA, "bonus(14)+1");
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, IDOK)));
                return IDOK;
            });
            EXPECT_EQ(listBoxLines(defines, IDC_DEFINES_LIST),
                      (Lines{"hitPoints", "luck", "bonus(a)", "ranks[3]"}));
            EXPECT_EQ(messages.texts(), Lines{reportText});

            // Closing reports it again; Cancel keeps the dialog open for a
            // cut and a paste below the function.
            press(defines, IDCANCEL);
            EXPECT_TRUE(IsWindowVisible(defines));
            select(defines, IDC_DEFINES_LIST, 1);
            press(defines, IDC_DEFINES_CUT);
            select(defines, IDC_DEFINES_LIST, 1);
            press(defines, IDC_DEFINES_PASTE);
            EXPECT_EQ(listBoxLines(defines, IDC_DEFINES_LIST),
                      (Lines{"hitPoints", "bonus(a)", "luck", "ranks[3]"}));

            // The first variable's initial value changed; Set gives it the
            // new formula at once.
            select(defines, IDC_DEFINES_LIST, 0);
            inEditor(defines, IDC_DEFINES_EDIT, [&](HWND editor) {
                EXPECT_EQ(windowText(GetDlgItem(editor, IDC_DEFINE_FORMULA)), "might+wits");
                EXPECT_EQ(windowText(GetDlgItem(editor, IDC_DEFINE_CURRENT_VALUE)), hitPoints);
                type(editor, IDC_DEFINE_FORMULA, "might+wits+5");
                press(editor, IDC_DEFINE_SET);
                EXPECT_EQ(windowText(GetDlgItem(editor, IDC_DEFINE_CURRENT_VALUE)),
                          std::to_string(std::stoi(hitPoints) + 5));
                return IDOK;
            });

            // The array's editor lists its elements; the array goes.
            select(defines, IDC_DEFINES_LIST, 3);
            inEditor(defines, IDC_DEFINES_EDIT, [](HWND editor) {
                EXPECT_EQ(listBoxLines(editor, IDC_DEFINE_ELEMENTS),
                          (Lines{"\"Novice\"", "\"Adept\"", "\"Master\""}));
                EXPECT_EQ(windowText(GetDlgItem(editor, IDC_DEFINE_NAME)), "ranks");
                EXPECT_EQ(windowText(GetDlgItem(editor, IDC_DEFINE_COUNT)), "3");
                return IDCANCEL;
            });
            press(defines, IDC_DEFINES_DELETE);
            EXPECT_EQ(listBoxLines(defines, IDC_DEFINES_LIST),
                      (Lines{"hitPoints", "bonus(a)", "luck"}));
            // luck now follows bonus, so this close finds nothing to report and no third answer is
            // needed.
            return IDCANCEL;
        });
    EXPECT_EQ(messages.texts(), (Lines{reportText, reportText}));
    EXPECT_EQ(findOpenDialog(), nullptr);
    EXPECT_TRUE(sheet->flags & kSheetModified);

    ASSERT_TRUE(saveCharsheet(window, *sheet, false)) << testing::PrintToString(messages.texts());
    // The bytes on disk are taken before the close, to compare with what the reopened sheet gives.
    const std::string saved = readFileBytes(path);
    command(IDM_CLOSE);
    HWND reopened = openCopy();
    ASSERT_NE(reopened, nullptr);
    CharacterSheet* again = getWindowSheet(reopened);
    EXPECT_EQ(sheetBytes(*again), saved);
    // ranks is gone; bonus keeps its parameter list and body together in one text.
    const std::vector<DataSheetDefine> expected{{kKeywordVar, "hitPoints", "might+wits+5"},
                                                {kKeywordFunc, "bonus", "bonus(a) (a-10)/2"},
                                                {kKeywordVar, "luck", "bonus(14)+1"}};
    EXPECT_EQ(again->defines, expected);
    // bonus(14) is (14-10)/2 = 2, and the added 1 makes 3.
    EXPECT_EQ(variableText(*again, "luck"), "3");
    EXPECT_EQ(variableText(*again, "hitPoints"), std::to_string(std::stoi(hitPoints) + 5));
    // Saving, closing and reopening added no message to the two from the dialog.
    EXPECT_EQ(messages.texts().size(), 2u);
}

} // namespace
