#include "expr/compiler.h"
#include "expr/expr_code.h"

#include "core/host.h"
#include "expr/decoded_code.h"
#include "expr/interpreter.h"
#include "expr/opcodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const ExprCode& code) {
    return {code.begin(), code.end()};
}

} // namespace

// The code keeps its bytes in one block it grows and moves itself: every edit
// the compilers and tests make is checked against a plain vector, across the
// growth of the block, with bytes inserted from the code itself and with a
// copy sharing the block that must not see the edits.
TEST(ExprCode, EditsMatchAPlainVector) {
    std::mt19937 random(5);
    ExprCode code;
    std::vector<uint8_t> expected;
    ExprCode copy;
    std::vector<uint8_t> copied;
    for (int step = 0; step < 4000; ++step) {
        const auto byte = static_cast<uint8_t>(random());
        const std::size_t at = expected.empty() ? 0 : random() % (expected.size() + 1);
        switch (random() % 9) {
        case 0:
        case 1:
        case 2:
            code.push_back(byte);
            expected.push_back(byte);
            break;
        case 3: { // part of its own bytes again, at a random place
            const std::size_t from = at == 0 ? 0 : random() % at;
            const std::vector<uint8_t> part(expected.begin() + from, expected.begin() + at);
            code.insert(code.begin() + at, code.begin() + from, code.begin() + at);
            expected.insert(expected.begin() + at, part.begin(), part.end());
            break;
        }
        case 4: {
            const std::string text = "abc";
            code.insert(code.begin() + at, text.begin(), text.end());
            expected.insert(expected.begin() + at, text.begin(), text.end());
            break;
        }
        case 5:
            if (!expected.empty()) {
                const std::size_t last = at + (random() % (expected.size() - at + 1));
                code.erase(code.begin() + at, code.begin() + last);
                expected.erase(expected.begin() + at, expected.begin() + last);
            }
            break;
        case 6:
            code.resize(at / 2);
            expected.resize(at / 2);
            break;
        case 7:
            copy = code;
            copied = expected;
            break;
        default:
            if (!expected.empty()) {
                code[at % expected.size()] = byte;
                expected[at % expected.size()] = byte;
            }
            break;
        }
        ASSERT_EQ(bytesOf(code), expected) << "step " << step;
        ASSERT_EQ(bytesOf(copy), copied) << "step " << step;
        if (expected.size() > 300) {
            code.clear();
            expected.clear();
            EXPECT_TRUE(code.empty());
        }
    }
    code.assign(3, kOpEnd);
    EXPECT_EQ(code, (ExprCode{kOpEnd, kOpEnd, kOpEnd}));
}

// Copies share one block, decoded form and all, and an edit to one of them
// leaves the others as they were; a cleared code still runs, as the fault
// that empty code is.
TEST(ExprCode, CopiesShareTheBlockUntilOneChanges) {
    ExprCode code{kOpInteger, 7, 0, 0, 0, kOpEnd};
    const Instruction* decoded = code.decoded().instructions();
    const ExprCode copy = code;
    EXPECT_EQ(copy.data(), std::as_const(code).data());
    EXPECT_EQ(copy.decoded().instructions(), decoded);
    ExprCode moved = std::move(code);
    EXPECT_EQ(moved.decoded().instructions(), decoded);

    moved[1] = 9;
    EXPECT_EQ(bytesOf(copy), (std::vector<uint8_t>{kOpInteger, 7, 0, 0, 0, kOpEnd}));
    EXPECT_EQ(copy.decoded().instructions(), decoded);
    EXPECT_EQ(copy.decoded().instructions()[0].number, 7);
    EXPECT_EQ(moved.decoded().instructions()[0].number, 9);

    ExprCode grown = copy;
    grown.insert(grown.end() - 1, {kOpNegate});
    EXPECT_EQ(copy.size(), 6u);
    EXPECT_EQ(grown.decoded().instructions()[0].number, -7);

    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.decoded().instructions()[0].op, kStepFault);
}

// The count of sharers is small: once full, a copy takes a block of its own.
// Sizes are bounded in the same way.
TEST(ExprCode, CopiesBeyondTheCountAndSizesBeyondTheLimit) {
    const ExprCode code{kOpInteger, 7, 0, 0, 0, kOpEnd};
    std::vector<ExprCode> copies(UINT16_MAX - 1, code);
    ExprCode beyond = code;
    EXPECT_NE(beyond.data(), code.data());
    EXPECT_EQ(beyond, code);
    copies.clear();
    beyond[1] = 8;
    EXPECT_EQ(code.decoded().instructions()[0].number, 7);

    ExprCode longest;
    longest.resize(ExprCode::kMaxSize);
    EXPECT_THROW(longest.push_back(kOpEnd), std::bad_alloc);
    EXPECT_EQ(longest.size(), ExprCode::kMaxSize);
}

// The run on numbers takes the decoded instructions of code working on
// numbers alone, and nothing of other code; an edit decides afresh.
TEST(ExprCode, OnlyCodeOnNumbersOffersItsInstructionsToTheNumberRun) {
    const struct {
        ExprCode code;
        bool onNumbers;
    } cases[] = {
        {{kOpInteger, 7, 0, 0, 0, kOpEnd}, true},
        {{kOpInteger, 7, 0, 0, 0, kOpNegate, kOpEnd}, true},
        {{kOpString, 'a', 0, kOpEnd}, false},
        {{kOpInteger, 7, 0, 0, 0, kOpString, 'a', 0, kOpAdd, kOpEnd}, false},
        {{kOpJump, 5, 0, 0, 0, kOpInteger, 7, 0, 0, 0, kOpEnd}, false},
        {{kOpInteger, 7, 0, 0, 0}, false}, // no end: a fault
        {{}, false},
    };
    for (const auto& [code, onNumbers] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytesOf(code)));
        const Instruction* instructions = code.numberInstructions();
        EXPECT_EQ(instructions, onNumbers ? code.decoded().instructions() : nullptr);
    }

    ExprCode code{kOpInteger, 7, 0, 0, 0, kOpEnd};
    ASSERT_NE(code.numberInstructions(), nullptr);
    code.insert(code.end() - 1, {kOpString, 'a', 0, kOpAdd});
    EXPECT_EQ(code.numberInstructions(), nullptr);
    for (int at : {5, 6, 7})
        code[at] = kOpNegate;
    code[8] = kOpPlus;
    ASSERT_NE(code.numberInstructions(), nullptr);
    SymbolTable table;
    ExprValue result;
    ASSERT_EQ(runExprCode(table, "Expression", code, result, nullptr, 0, nullptr), 0);
    EXPECT_EQ(result, ExprValue(-7));
}

// Code on numbers whose steps call out (power, remainder, a value without its
// bonus) runs where calls can be made, the rest where none is; either way
// the run gives what the formula says.
TEST(ExprCode, CodeOnNumbersTellsWhetherItsStepsCallOut) {
    auto table = createSymbolTable();
    ASSERT_NE(defineVariable(*table, "x", "7", nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(defineVariable(*table, "y", "3", nullptr, nullptr, nullptr), nullptr);
    const struct {
        const char* formula;
        bool callsOut;
        ExprValue value;
    } cases[] = {
        {"x * 2 + y", false, ExprValue(17)},
        {"x > 2 ? 1.5 : -y", false, ExprValue(1.5)},
        {"(x - 1) / 4 - y * 0.5", false, ExprValue(0.0)},
        {"x ^ 2", true, ExprValue(49)},
        {"2 ^ x", true, ExprValue(128)},
        {"x ^ y", true, ExprValue(343)},
        {"x mod 3", true, ExprValue(1)},
        {"(x + 1) mod (y + 1)", true, ExprValue(0)},
        {"~x + 1", true, ExprValue(8)},
    };
    for (const auto& [formula, callsOut, value] : cases) {
        SCOPED_TRACE(formula);
        ExprCode code;
        bool constant = false;
        ASSERT_GE(compileExpression(table.get(), formula, code, {}, constant), 0);
        ASSERT_NE(code.numberInstructions(), nullptr);
        EXPECT_EQ(code.numberInstructionsCallOut(), callsOut);
        ExprValue result;
        ASSERT_EQ(runExprCode(*table, "Expression", code, result, nullptr, 0, nullptr), 0);
        EXPECT_EQ(result, value);
    }
}

namespace {

// Asked whether to stop at the code's jump, gives the running code other
// bytes and lets the run go on.
class CodeReplacer : public Host {
  public:
    CodeReplacer(ExprCode& code, ExprCode replacement)
        : code_(code), replacement_(std::move(replacement)) {
        expectCancelKey();
    }
    // The press is due at the second poll, the jump's, which must ask too.
    bool takeCancelKey() override {
        expectCancelKey();
        return ++polls_ == 2;
    }
    int present(const MessageRequest&) override {
        code_ = replacement_;
        return kAnswerNo;
    }

  private:
    ExprCode& code_;
    ExprCode replacement_;
    const HostInstallation installed_{this};
    int polls_ = 0;
};

} // namespace

// A run that can reach beyond its formula holds the block, whose text it
// reads after the code it came from has been replaced.
TEST(ExprCode, ARunKeepsTheCodeItStartedWith) {
    ExprCode code{kOpJump, 5, 0, 0, 0, kOpString, 'o', 'l', 'd', 0, kOpEnd};
    CodeReplacer replacer(code, ExprCode{kOpInteger, 2, 0, 0, 0, kOpEnd});
    SymbolTable table;
    ExprValue result;
    ASSERT_EQ(runExprCode(table, "Expression", code, result, nullptr, 0, nullptr), 0);
    EXPECT_EQ(result, ExprValue("old"));
    ASSERT_EQ(runExprCode(table, "Expression", code, result, nullptr, 0, nullptr), 0);
    EXPECT_EQ(result, ExprValue(2));
}

// A decoded code holds its text constants; an edit, shared or not, gives
// them up and the code decodes afresh (the sanitizers see a leaked or
// doubly freed text).
TEST(ExprCode, AnEditedCodeGivesUpItsTextConstants) {
    auto run = [](const ExprCode& code) {
        SymbolTable table;
        ExprValue result;
        EXPECT_EQ(runExprCode(table, "Expression", code, result, nullptr, 0, nullptr), 0);
        return result;
    };
    ExprCode code{kOpString, 'o', 'l', 'd', 0, kOpEnd};
    EXPECT_EQ(run(code), ExprValue("old"));
    const ExprCode copy = code;
    code[1] = 'n';
    EXPECT_EQ(run(code), ExprValue("nld"));
    EXPECT_EQ(run(copy), ExprValue("old"));
    code[2] = 'e';
    code[3] = 'w';
    EXPECT_EQ(run(code), ExprValue("new"));
}
