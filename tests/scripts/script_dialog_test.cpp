// The dialog statement against a stand-in window that lists the description
// it gets and answers with readings the test gives: what the script
// described, and what the variables hold after the dialog.

#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "scripts/script_dialog.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/script_tokens.h"
#include "scripts/script_windows.h"
#include "tests/scripts/quiet_script_windows.h"
#include "tests/scripts/script_sheet_test.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Texts = std::vector<std::string>;

class DialogWindows : public QuietScriptWindows {
  public:
    // Lists each control as "keyword variable|label|extra|entries...|size"
    // with its first value, then stores the readings in order as OK would.
    int runScriptDialog(CharacterSheet&, ScriptDialog& dialog) override {
        shown.push_back("dialog " + dialog.resultVariable + " " + dialog.title + " " +
                        std::to_string(dialog.width) + "x" + std::to_string(dialog.height));
        for (const ScriptControl& control : dialog.controls) {
            std::string line = std::string(scriptKeywordText(control.kind)) + " " +
                               control.variable + "|" + control.label + "|" + control.extra;
            std::vector<std::string> entries;
            // Returning 0 makes the statement and the whole run fail, unlike a cancelled dialog,
            // which is a normal end.
            if (!expandDialogEntries(dialog, control, entries))
                return 0;
            for (const std::string& entry : entries)
                line += "|" + entry;
            if (control.requestedWidth || control.requestedHeight)
                line += " " + std::to_string(control.requestedWidth) + "x" +
                        std::to_string(control.requestedHeight);
            if (control.flags)
                line += " flags " + std::to_string(control.flags);
            line += " = " + initialControlText(dialog, control);
            shown.push_back(line);
        }
        // Cancelling stores the result 0 and no control's value, and the script goes on.
        if (cancel) {
            dialog.cancelled = true;
            return setDialogResult(dialog, ExprValue(int32_t{0}));
        }
        // Readings go with controls by position, so one that shows only text would use up a
        // reading too. Controls beyond the last reading keep their variables as they were.
        for (std::size_t i = 0; i < dialog.controls.size() && i < readings.size(); ++i) {
            ScriptControl& control = dialog.controls[i];
            ScriptControlReading& reading = readings[i];
            // A combobox stores the value paired with the chosen entry, not its text: in "low, 1,
            // high, -2" index 1 gives -2. The index must lie within the control's own entries.
            if (control.kind == kScriptCombobox && reading.selected >= 0)
                reading.value = control.entries[reading.selected].value;
            if (!storeScriptControlValue(dialog, control, reading))
                return 0;
        }
        return setDialogResult(dialog, ExprValue(int32_t{1}));
    }

    Texts shown;
    std::vector<ScriptControlReading> readings;
    bool cancel = false;
};

class ScriptDialogTest : public ScriptSheetTest {
  protected:
    // Strings come out in quotes, so a test can tell the text "1" from the number 1.
    std::string value(const char* name) {
        return scriptVariableText(sheet.scriptSymbols.get(), name, ScriptStringStyle::quoted);
    }

    DialogWindows windows;
};

// The size, keepnext and rdonly statements each apply to the next control only: 120x40 appears on
// name alone, flags 4 on age and 8 on brave. The defbutton is listed as a button with flags 1 and
// its value 1 as the extra. The combobox lists its entries without their values, and $$kin becomes
// one entry for each element of the array. The values after "=" are empty because none of the
// controls' variables is set yet.
TEST_F(ScriptDialogTest, DescribesEveryControlKind) {
    const std::string script = "var who = \"Tamsin\";\r\n"
                               "array kin[] = \"elf\", \"dwarf\";\r\n"
                               "dialog answer, \"Choose $$who\";\r\n"
                               "  dialogsize 300, 200;\r\n"
                               "  text \"Pick for $$who\";\r\n"
                               "  ctrlsize 120,40; edittext name, Name;\r\n"
                               "  keepnext number age, Age;\r\n"
                               "  rdonly; checkbox brave, Brave;\r\n"
                               "  combobox rank, Rank, low, 1, high, -2;\r\n"
                               "  listbox folk, Folk, human, $$kin;\r\n"
                               "  keyword Choosing;\r\n"
                               "  defbutton 1, OK;\r\n"
                               "end\r\n";
    EXPECT_EQ(run(script), 1) << testing::PrintToString(errors());
    EXPECT_EQ(windows.shown,
              (Texts{"dialog answer Choose Tamsin 300x200",
                     "text |Pick for Tamsin| = ", "edittext name|Name| 120x40 = ",
                     "number age|Age| flags 4 = ", "checkbox brave|Brave| flags 8 = ",
                     "combobox rank|Rank||low|high = ", "listbox folk|Folk||human|elf|dwarf = ",
                     "keyword |Choosing| = ", "button |OK|1 flags 1 = "}));
    EXPECT_EQ(errors(), Texts{});
}

// Each kind of control uses its own part of the reading. The number is evaluated as an expression,
// so 20+3 is stored as 23, and the dropdown stores its text where the combobox stores the entry's
// value.
TEST_F(ScriptDialogTest, StoresWhatTheUserEntered) {
    ScriptControlReading name, age, brave, rank, folk;
    name.text = "Tamsin Reedwater";
    age.text = "20+3";
    brave.checked = true;
    rank.selected = 1;
    folk.selected = 2;
    folk.text = "dwarf";
    windows.readings = {name, age, brave, rank, folk};
    EXPECT_EQ(run("var name = \"old\";\r\n"
                  "dialog answer, Hero;\r\n"
                  "  edittext name, Name; number age, Age; checkbox brave, Brave;\r\n"
                  "  combobox rank, Rank, low, 1, high, -2;\r\n"
                  "  dropdown folk, Folk, human, elf, dwarf;\r\n"
                  "end\r\n"),
              1)
        << testing::PrintToString(errors());
    // Entry 0 is the dialog itself, so 1 is the first control; it starts with what its variable
    // held before.
    EXPECT_EQ(windows.shown[1], "edittext name|Name| = old");
    EXPECT_EQ(value("answer"), "1");
    EXPECT_EQ(value("name"), "\"Tamsin Reedwater\"");
    EXPECT_EQ(value("age"), "23");
    EXPECT_EQ(value("brave"), "1");
    EXPECT_EQ(value("rank"), "-2");
    EXPECT_EQ(value("folk"), "\"dwarf\"");
}

// The old result 5 is overwritten with 0 and name stays as it was. The run still returns 1.
TEST_F(ScriptDialogTest, CancelSetsOnlyTheResult) {
    windows.cancel = true;
    EXPECT_EQ(run("var name = \"old\"; answer = 5;\r\n"
                  "dialog answer, Hero; edittext name, Name; end\r\n"),
              1);
    EXPECT_EQ(value("answer"), "0");
    EXPECT_EQ(value("name"), "\"old\"");
}

// The old element dwarf is gone: the selection takes the place of the array's content and is not
// added to it.
TEST_F(ScriptDialogTest, MultipleSelectionReplacesTheArray) {
    ScriptControlReading folk;
    folk.selectedTexts = {"elf", "human"};
    windows.readings = {folk};
    EXPECT_EQ(run("array chosen[] = \"dwarf\";\r\n"
                  "dialog answer, Hero; listbox chosen, Folk, elf, dwarf, human; end\r\n"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("chosen"), "[elf,human]");
}

TEST_F(ScriptDialogTest, BadDescriptionsAndValuesAreReported) {
    struct Case {
        std::string script;
        std::string message;
    };
    // Used by the last case alone, whose description is good and whose value fails when it is
    // stored. The others fail before any reading is looked at.
    ScriptControlReading bad;
    bad.text = "3 +* 4";
    windows.readings = {bad};
    const std::vector<Case> cases = {
        {"dialog a, T; slider x, X; end", "Unknown token found in dialog: slider"},
        {"dialog a, T; dialogsize 30; end", "Missing argument for dialogsize."},
        {"dialog a, T; ctrlsize x,y; edittext n, N; end", "Missing argument for ctrlsize."},
        {"dialog a, T; combobox r, R, low, one; end",
         "Value for combobox entry low must be number"},
        {"dialog a, T; matchbox names; end", "Comma missing in command."},
        {"dialog a, T; listbox l, L, $$nowhere; end",
         "The variable named nowhere is not defined but is referenced in a list."},
        {"dialog a, T; number n, N; end", "Illegal numerical value: 3 +* 4"},
    };
    for (const Case& c : cases) {
        // Variables and messages of the case before must go, so that each script starts alike and
        // the first error is its own.
        sheet.scriptSymbols.reset();
        messages.clear();
        EXPECT_EQ(run(c.script), 0) << c.script;
        ASSERT_FALSE(errors().empty()) << c.script;
        EXPECT_EQ(errors().front(), c.message) << c.script;
    }
}

TEST_F(ScriptDialogTest, AHostileDescriptionIsBounded) {
    std::string script = "dialog a, T;";
    // The <= makes one control more than the limit, 201 in all.
    for (std::size_t i = 0; i <= kMaxScriptControls; ++i)
        script += " text x;";
    script += " end";
    EXPECT_EQ(run(script), 0);
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().front(), "Too many controls in dialog (more than 200)");
    // The error comes while the description is read, so the window is never asked to open.
    EXPECT_TRUE(windows.shown.empty());
}

// All buttons take the width of the widest, 60, and widths is changed in place. The first starts
// at 8 and each next one 60 + 50 = 110 further on, at 118 and 228.
TEST(ScriptDialogButtons, RunsOfButtonsShareTheWidth) {
    std::vector<int> widths = {40, 60, 50};
    std::vector<int> xs;
    layoutButtonRun(widths, 300, xs);
    EXPECT_EQ(widths, (std::vector<int>{60, 60, 60}));
    // (300 - 16 - 180 - 4) / 2 = 50 between them.
    EXPECT_EQ(xs, (std::vector<int>{8, 118, 228}));
    widths = {70};
    // The positions are replaced, not added to: xs held three and now holds one. A button on its
    // own goes near the middle, from 123 to 193, not to the left edge.
    layoutButtonRun(widths, 300, xs);
    EXPECT_EQ(xs, (std::vector<int>{123}));
}

} // namespace
