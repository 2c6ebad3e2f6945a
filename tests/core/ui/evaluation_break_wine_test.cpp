// A long evaluation under Wine runs as long as it needs and stops when the
// user presses Ctrl+Break and answers Yes, as the real presenter sees the key.
#include "core/host.h"
#include "core/ui/message_dialog.h"
#include "expr/arrays_functions.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void pressCancelKey(bool down) {
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    }
    keys[0].ki.wVk = down ? VK_CONTROL : VK_CANCEL;
    keys[1].ki.wVk = down ? VK_CANCEL : VK_CONTROL;
    SendInput(2, keys, sizeof(INPUT));
}

// Takes the prompt's caption, lets go of the key and answers Yes.
int answerYes(HWND dialog, std::string& caption) {
    char text[128] = "";
    GetWindowTextA(dialog, text, sizeof text);
    caption = text;
    pressCancelKey(false);
    return IDYES;
}

class EvaluationBreakTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(defineFunction(table, "step(a)", "{ local t; t := a; return 1; }"), nullptr)
            << exprErrorText();
    }
    void TearDown() override { pressCancelKey(false); }

    // A procedure calling step() count times (far more than any bound on
    // calls would let through), run as one evaluation.
    int runLoop(long count, ExprValue& value) {
        const std::string loop = "{ local i; i := 0; while (i < " + std::to_string(count) +
                                 ") i := i + step(i); endwhile return i; }";
        return parseExp(&table, loop, value);
    }

    SymbolTable table;

  private:
    ScopedProgramContext program_;
    MessageDialogHost host_;
    const HostInstallation installed_{&host_};
};

TEST_F(EvaluationBreakTest, ALoopOfManyCallsRunsToItsEnd) {
    ExprValue value;
    ASSERT_EQ(runLoop(150000, value), 0) << exprErrorText();
    EXPECT_EQ(value, ExprValue(150000));
}

TEST_F(EvaluationBreakTest, CtrlBreakAnsweredYesStopsALongLoop) {
    std::string caption;
    ExprValue value;
    pressCancelKey(true);
    const INT_PTR status =
        probeModalDialog([&] { return static_cast<INT_PTR>(runLoop(200000000, value)); },
                         [&](HWND dialog) { return answerYes(dialog, caption); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(lastExprError(), kErrUserInterrupt);
    EXPECT_EQ(caption, "User Interrupt");
}

// A recalculation of many formulas on numbers, none of which polls for the
// key itself, stops as well: the walk polls for each formula it runs.
TEST_F(EvaluationBreakTest, CtrlBreakAnsweredYesStopsARecalculation) {
    ExprSymbol* level = defineVariable(table, "Level", "1", nullptr, nullptr, nullptr);
    ASSERT_NE(level, nullptr);
    constexpr int kCosts = 20000;
    for (int i = 0; i < kCosts; ++i)
        ASSERT_NE(defineVariable(table, "Cost" + std::to_string(i),
                                 "Level * 4 + " + std::to_string(i), nullptr, nullptr, nullptr),
                  nullptr);
    std::string caption;
    pressCancelKey(true);
    // The walk takes milliseconds: it starts once the key is seen held.
    for (int wait = 0; wait < 100 && !(GetAsyncKeyState(VK_CANCEL) & 0x8000); ++wait)
        Sleep(10);
    const INT_PTR status = probeModalDialog(
        [&] { return static_cast<INT_PTR>(setVariableValue(table, level, ExprValue(2))); },
        [&](HWND dialog) { return answerYes(dialog, caption); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(lastExprError(), kErrUserInterrupt);
    EXPECT_EQ(caption, "User Interrupt");
    int recomputed = 0;
    for (int i = 0; i < kCosts; ++i)
        recomputed += findSymbol(table, "Cost" + std::to_string(i))->value == ExprValue(8 + i);
    EXPECT_LT(recomputed, kCosts);
}

} // namespace
