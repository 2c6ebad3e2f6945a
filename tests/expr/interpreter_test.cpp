/*
 * Runs hand-made byte code through the interpreter and checks the value, the status and the state
 * it leaves behind. A small writer appends opcodes and operands to a byte vector, and the fixture
 * keeps the symbol table and the result that the runs write to. Status 0 means the result was set;
 * a failed run must leave it alone, which many tests show by storing "kept" first. One table of
 * operator cases serves three tests, so constants, arguments and variables are held to the same
 * answers. The running item is shared by all runs, so tests that set it put it back to null.
 */
#include "expr/interpreter.h"

#include "expr/builtin_calls.h"
#include "expr/builtin_table.h"
#include "expr/code_operands.h"
#include "expr/expr_errors.h"
#include "expr/opcodes.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Writes byte code by hand, as the compiler would.
class Code {
  public:
    // Returns the object, as the other writers do, so that a chain of calls reads in the order the
    // bytes run.
    Code& op(Opcode opcode) {
        code_.push_back(opcode);
        return *this;
    }
    Code& op(Opcode opcode, uint8_t operand) {
        code_.push_back(opcode);
        code_.push_back(operand);
        return *this;
    }
    // Chooses the opcode by the value's kind. Whatever is not a number is written as text with a
    // NUL at its end, so references do not belong here. An integer takes five bytes, the opcode
    // and four for the number.
    Code& value(const ExprValue& value) {
        if (value.isInteger()) {
            op(kOpInteger);
            appendInt32Operand(code_, value.integer());
        } else if (value.isReal()) {
            op(kOpReal);
            appendRealOperand(code_, value.real());
        } else {
            op(kOpString);
            code_.insert(code_.end(), value.string().begin(), value.string().end());
            code_.push_back(0);
        }
        return *this;
    }
    Code& symbol(Opcode opcode, const ExprSymbol* symbol) {
        op(opcode);
        appendSymbolOperand(code_, symbol);
        return *this;
    }
    // Three bytes: the opcode, the built-in's id, then how many values the call takes from the
    // stack.
    Code& counted(uint8_t id, uint8_t count) {
        op(kOpBuiltinCounted, id);
        code_.push_back(count);
        return *this;
    }
    // The argument count follows the symbol. It is what the call claims to pass, and tests may
    // make it differ from what the function needs.
    Code& call(const ExprSymbol* function, uint8_t count) {
        symbol(kOpCallFunction, function);
        code_.push_back(count);
        return *this;
    }
    // The target is a byte offset from the start of the code, as here() gives it. A forward jump
    // is written with 0 and patched later.
    Code& jump(Opcode opcode, int32_t target) {
        op(opcode);
        appendInt32Operand(code_, target);
        return *this;
    }
    int32_t here() const { return static_cast<int32_t>(code_.size()); }
    // jumpAt is the offset of the jump's opcode, taken with here() just before writing it; the
    // target starts one byte further on. After a single integer the opcode sits at 5 and its
    // target in bytes 6 to 9.
    void patch(int32_t jumpAt, int32_t target) { writeInt32Operand(&code_[jumpAt + 1], target); }
    // Adds the closing opcode to this object's own code and returns a copy, so a second call would
    // add a second end.
    ExprCode end() {
        op(kOpEnd);
        return code_;
    }
    // The code as it stands, for a case that needs it without an end.
    const ExprCode& bytes() const { return code_; }

  private:
    ExprCode code_;
};

ItemRecord* fakeItem(uintptr_t tag) {
    return reinterpret_cast<ItemRecord*>(tag);
}

class InterpreterTest : public testing::Test {
  protected:
    // Writes into the fixture's result and names no item. Tests that care about an old answer
    // reset or fill the result first.
    int run(const ExprCode& code, const ExprValue* arguments = nullptr, int count = 0) {
        return runExprCode(table, "Expression", code, result, arguments, count, nullptr);
    }
    // A number of zero leaves the variable unset, and an ordinary read then gives the bonus
    // instead.
    ExprSymbol* variable(const char* name, ExprValue value, double bonus = 0.0) {
        ExprSymbol* symbol = addSymbol(table, name);
        symbol->value = std::move(value);
        symbol->bonus = bonus;
        return symbol;
    }
    // The code may be left empty and set later, which a function that calls itself needs.
    ExprSymbol* function(const char* name, int parameters, ExprCode code) {
        ExprSymbol* symbol = addSymbol(table, name);
        symbol->kind = kSymbolFunction;
        symbol->parameterCount = parameters;
        symbol->code = std::move(code);
        return symbol;
    }

    SymbolTable table;
    ExprValue result;
};

// Puts the kind before the text, because the integer 3 and the real 3.0 are both written as "3".
std::string describe(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return std::to_string(value.kind()) + ":" + text;
}

// The first operand is pushed first, so it is the left one: 7 and 2 under kOpSubtract would mean 7
// - 2.
struct OperatorCase {
    ExprValue a;
    Opcode op;
    ExprValue b;
    ExprValue expected;
};

std::vector<OperatorCase> operatorCases() {
    // The lowest integer has no positive counterpart. Its remainder by -1 overflows if left to
    // plain C++ division, so the row that expects 0 guards a case of its own.
    const int32_t minInt = std::numeric_limits<int32_t>::min();
    // Some rows hang on how a text is read. "x" times 3 is 3 because "x" counts as the integer 1.
    // "abc" is greater than the integer 2, as text, but less than the real 2.5, where it counts as
    // a number. In the power rows 2 to the 31st is one past the largest integer and becomes real,
    // and -2 to the 31st is real as well. Multiplying 65536 by itself gives 2 to the 32nd, whose
    // low 32 bits are 0.
    return {
        // Division is always real; a zero divisor gives zero.
        {7, kOpDivide, 2, 3.5},
        {6, kOpDivide, 3, 2.0},
        {5, kOpDivide, 0, 0.0},
        {5.0, kOpDivide, 0.0, 0.0},
        // Texts against texts compare as texts, even numeric ones.
        {"10", kOpLess, "9", 1},
        {"ABC", kOpEqual, "abc", 1},
        {"abc", kOpNotEqual, "abd", 1},
        {"ab", kOpAdd, "cd", 0},
        {"a", kOpAnd, "b", 0},
        {"1", kOpAnd, "1", 0},
        {"5", kOpAdd, "x", 0},
        // Numeric texts become reals beside numbers.
        {"5", kOpAdd, "2", 7.0},
        {"5", kOpAdd, 2, 7.0},
        {10, kOpLess, "9", 0},
        {1, kOpAnd, "1", 1},
        {"3", kOpEqual, 3, 1},
        {"2.5", kOpMultiply, 2, 5.0},
        // Other texts meet integers as texts in comparisons, as numbers elsewhere.
        {"abc", kOpLess, 2, 0},
        {"abc", kOpGreater, 2, 1},
        {"abc", kOpEqual, 0, 0},
        {"abc", kOpLess, 2.5, 1},
        {"x", kOpMultiply, 3, 3},
        // Integers wrap at 32 bits.
        {2147483647, kOpAdd, 1, minInt},
        {minInt, kOpSubtract, 1, 2147483647},
        {65536, kOpMultiply, 65536, 0},
        {2, kOpLess, 2.5, 1},
        // Power: integers while they fit, else a real held within 1e38.
        {2, kOpPower, 31, 2147483648.0},
        {2, kOpPower, 30, 1073741824},
        {-2, kOpPower, 31, -2147483648.0},
        {2, kOpPower, -1, 0.5},
        {-2, kOpPower, -1, -0.5},
        {0, kOpPower, 0, 1},
        {0, kOpPower, -1, 1e38},
        {10, kOpPower, 40, 1e38},
        {-10, kOpPower, 41, -1e38},
        {1, kOpPower, 2000000000, 1},
        {-1, kOpPower, 2000000001, -1},
        {2.0, kOpPower, 0.0, 1.0},
        {4.0, kOpPower, 0.5, 2.0},
        // Remainders take the sign of the dividend; a zero divisor gives zero.
        {7, kOpMod, -3, 1},
        {-7, kOpMod, 3, -1},
        {5, kOpMod, 0, 0},
        {minInt, kOpMod, -1, 0},
        {7.5, kOpMod, 2, 1.5},
        {-7.5, kOpMod, 2.0, -1.5},
        {5.5, kOpMod, 0.0, 0.0},
        // Logic never short-circuits and answers integers.
        {1, kOpOr, 0, 1},
        {0.0, kOpOr, 0, 0},
        {2.5, kOpAnd, 1, 1},
        {0.5, kOpGreaterEqual, 0.5, 1},
        {3, kOpLessEqual, 2, 0},
        {std::nan(""), kOpEqual, std::nan(""), 0},
        {std::nan(""), kOpNotEqual, 1.0, 1},
    };
}

TEST_F(InterpreterTest, BinaryOperatorRules) {
    for (const OperatorCase& c : operatorCases()) {
        ExprCode code = Code().value(c.a).value(c.b).op(c.op).end();
        // Cleared for every case, so that the answer of the case before cannot pass for this one.
        result = ExprValue();
        ASSERT_EQ(run(code), 0) << describe(c.a) << " op " << int(c.op) << " " << describe(c.b);
        EXPECT_EQ(result, c.expected) << describe(c.a) << " op " << int(c.op) << " "
                                      << describe(c.b) << " gave " << describe(result);
    }
}

// Operands read at run time take the general path that constants, worked
// out before the run, no longer do: both give the same results.
TEST_F(InterpreterTest, OperatorsOnArgumentsMatchOperatorsOnConstants) {
    for (const OperatorCase& c : operatorCases()) {
        // Parameters are numbered from 1, so the first array element is parameter 1 and becomes
        // the left operand.
        const ExprValue arguments[] = {c.a, c.b};
        result = ExprValue();
        ASSERT_EQ(run(Code().op(kOpParameter, 1).op(kOpParameter, 2).op(c.op).end(), arguments, 2),
                  0);
        EXPECT_EQ(result, c.expected) << describe(c.a) << " op " << int(c.op) << " "
                                      << describe(c.b) << " gave " << describe(result);
    }
}

// Variables feed operators through steps of their own: a read, a read taken
// into the operator, a read and an integer taken in together. Each shape gives
// what constants give, for numbers and for texts alike. Zero numbers are left
// out: an unset variable reads as its bonus.
TEST_F(InterpreterTest, OperatorsOnVariablesMatchOperatorsOnConstants) {
    // Only numbers can be zero here: the text "0" would stay in, and so does not-a-number, which
    // equals nothing.
    auto isZero = [](const ExprValue& value) {
        return (value.isInteger() && value.integer() == 0) || (value.isReal() && value.real() == 0);
    };
    int serial = 0;
    for (const OperatorCase& c : operatorCases()) {
        if (isZero(c.a) || isZero(c.b))
            continue;
        ExprSymbol* a = variable(("a" + std::to_string(serial)).c_str(), c.a);
        // The number moves on only after both names are made, so each case gets a pair of its own,
        // such as a4 and b4, in the one table.
        ExprSymbol* b = variable(("b" + std::to_string(serial++)).c_str(), c.b);
        ExprCode shapes[] = {
            Code().symbol(kOpVariable, a).symbol(kOpVariable, b).op(c.op).end(),
            Code().symbol(kOpVariable, a).value(c.b).op(c.op).end(),
            Code().value(c.a).symbol(kOpVariable, b).op(c.op).end(),
        };
        for (const ExprCode& code : shapes) {
            result = ExprValue();
            ASSERT_EQ(run(code), 0) << describe(c.a) << " op " << int(c.op) << " " << describe(c.b);
            EXPECT_EQ(result, c.expected) << describe(c.a) << " op " << int(c.op) << " "
                                          << describe(c.b) << " gave " << describe(result);
        }
    }
}

TEST_F(InterpreterTest, VariablesTakenIntoOperatorsReadTheirBonus) {
    // Both are unset, so they read as 2.5 and -1.0. That makes x + 1 equal 3.5, x * 2.0 equal 5.0,
    // and x - y equal 2.5 + 1.0, which is 3.5 again.
    ExprSymbol* x = variable("x", 0, 2.5);
    ExprSymbol* y = variable("y", 0.0, -1.0);
    struct Case {
        ExprCode code;
        ExprValue expected;
    } cases[] = {
        {Code().symbol(kOpVariable, x).value(1).op(kOpAdd).end(), 3.5},
        {Code().value(1).symbol(kOpVariable, x).op(kOpAdd).end(), 3.5},
        {Code().symbol(kOpVariable, x).value(2.0).op(kOpMultiply).end(), 5.0},
        {Code().symbol(kOpVariable, x).symbol(kOpVariable, y).op(kOpSubtract).end(), 3.5},
    };
    for (const Case& c : cases) {
        result = ExprValue();
        ASSERT_EQ(run(c.code), 0);
        EXPECT_EQ(result, c.expected) << describe(result);
    }
}

TEST_F(InterpreterTest, ArraysAreNoNumbers) {
    ExprSymbol* array = addSymbol(table, "a");
    array->kind = kSymbolArray;
    // Without an index the array itself stays on the stack. Operators refuse it on the left as
    // here and on the right as below, with the same error as indexing something that is no array.
    EXPECT_EQ(run(Code().symbol(kOpArray, array).value(1).op(kOpAdd).end()), kErrWrongTypeForIndex);
    EXPECT_EQ(run(Code().value(1).symbol(kOpArray, array).op(kOpLess).end()),
              kErrWrongTypeForIndex);
}

TEST_F(InterpreterTest, UnaryOperatorsAndConditional) {
    // Negating the lowest integer wraps back to itself, and a plus leaves even a text as it is.
    // Not and the conditional use the rules of truth, so the text "0.5" counts as false and the
    // real 0.5 as true. The conditional finds all three values on the stack, with the condition
    // lowest, and keeps the chosen one in its own kind.
    struct Case {
        Code code;
        ExprValue expected;
    } cases[] = {
        {Code().value(2.5).op(kOpNegate), -2.5},
        {Code().value("12abc").op(kOpNegate), -12},
        {Code().value(std::numeric_limits<int32_t>::min()).op(kOpNegate),
         std::numeric_limits<int32_t>::min()},
        {Code().value("x").op(kOpPlus), "x"},
        {Code().value(0.5).op(kOpNot), 0},
        {Code().value(0.0).op(kOpNot), 1},
        {Code().value("0.5").op(kOpNot), 1},
        {Code().value("abc").op(kOpNot), 0},
        {Code().value(1).value("then").value("else").op(kOpConditional), "then"},
        {Code().value("0.5").value("then").value("else").op(kOpConditional), "else"},
        {Code().value(0.5).value(1).value(2.0).op(kOpConditional), 1},
    };
    // Not const, because end() appends to the code held in the case.
    for (Case& c : cases) {
        result = ExprValue();
        ASSERT_EQ(run(c.code.end()), 0);
        EXPECT_EQ(result, c.expected) << describe(result);
    }
}

TEST_F(InterpreterTest, VariablesReadTheirBonusWhenUnset) {
    // kOpValueLessBonus works on the stored value and, for an integer, takes off the bonus cut to
    // a whole number: 7 with 2.6 gives 7 - 2, and with -2.6 gives 7 + 2. A bonus of 1e20 is first
    // held at 2147483647. A real loses the bonus in full, and a text gives the whole part of the
    // bonus alone, so "s" with 3.9 answers 3.
    struct Case {
        ExprValue value;
        double bonus;
        Opcode op;
        ExprValue expected;
    } cases[] = {
        {0, 2.5, kOpVariable, 2.5},
        {0, 0.0, kOpVariable, 0.0}, // the real 0.0, not the integer 0
        {0.0, 1.5, kOpVariable, 1.5},
        {7, 2.6, kOpVariable, 7},
        {"s", 2.0, kOpVariable, "s"},
        {7, 2.6, kOpValueLessBonus, 5},
        {7, -2.6, kOpValueLessBonus, 9},
        {3.5, 1.0, kOpValueLessBonus, 2.5},
        {"s", 3.9, kOpValueLessBonus, 3},
        {0, 1e20, kOpValueLessBonus, -2147483647},
        {7, 2.6, kOpBonus, 2.6},
        {"s", 0.0, kOpBonus, 0.0},
    };
    int serial = 0;
    for (const Case& c : cases) {
        ExprSymbol* x = variable(("x" + std::to_string(serial++)).c_str(), c.value, c.bonus);
        result = ExprValue();
        ASSERT_EQ(run(Code().symbol(c.op, x).end()), 0);
        EXPECT_EQ(result, c.expected) << describe(c.value) << " bonus " << c.bonus << " op "
                                      << int(c.op) << " gave " << describe(result);
    }
}

TEST_F(InterpreterTest, IndexingClampsIntoTheArray) {
    ExprSymbol* array = addSymbol(table, "a");
    array->kind = kSymbolArray;
    // Elements count from 1. Index 0 and -5 fall back to the first and 8 to the last, while "2"
    // and 2.9 both read as 2. An array without elements has nothing to clamp to and gives 0.
    array->elements = {10, "b", 2.5};
    ExprSymbol* empty = addSymbol(table, "e");
    empty->kind = kSymbolArray;
    struct Case {
        ExprSymbol* array;
        ExprValue index;
        ExprValue expected;
    } cases[] = {
        {array, 0, 10},  {array, -5, 10}, {array, 1, 10},    {array, "2", "b"},
        {array, 3, 2.5}, {array, 8, 2.5}, {array, 2.9, "b"}, {empty, 1, 0},
    };
    for (const Case& c : cases) {
        result = ExprValue();
        ASSERT_EQ(run(Code().symbol(kOpArray, c.array).value(c.index).op(kOpIndex).end()), 0);
        EXPECT_EQ(result, c.expected) << describe(c.index);
    }
    EXPECT_EQ(array->elements[1], ExprValue("b")); // the result was a copy

    EXPECT_EQ(run(Code().value(4).value(1).op(kOpIndex).end()), kErrWrongTypeForIndex);
}

TEST_F(InterpreterTest, StackLimitsAndMalformedCodeFailLeavingResultAlone) {
    // The stack holds 39 values. Pushing 0 to 38 fills it exactly, and 38 additions bring it down
    // to one value: 38 * 39 / 2 = 741.
    Code full;
    for (int i = 0; i < 39; ++i)
        full.value(i);
    for (int i = 0; i < 38; ++i)
        full.op(kOpAdd);
    ASSERT_EQ(run(full.end()), 0);
    EXPECT_EQ(result, ExprValue(741));

    result = ExprValue("kept");
    // One value more than fits. The run must report the overflow, not the incomplete formula that
    // the leftover values would also make.
    Code overflow;
    for (int i = 0; i < 40; ++i)
        overflow.value(i);
    // Every row must fail with its own error and leave the result alone. The conditional jump with
    // nothing to test aims at offset 5, the instruction right after it, so its target is good and
    // only the empty stack is at fault. The cut integer has two of its four operand bytes.
    struct Case {
        ExprCode code;
        int error;
    } cases[] = {
        {overflow.end(), kErrStackOverflow},
        {Code().value(1).op(kOpAdd).end(), kErrStackUnderflow},
        {Code().value(1).value(2).end(), kErrIncomplete},
        {Code().end(), kErrIncomplete},
        {Code().value(1).op(kOpConditional).end(), kErrStackUnderflow},
        {Code().value(1).op(static_cast<Opcode>(0)).end(), kErrInternal},
        {Code().value(1).op(static_cast<Opcode>(57)).end(), kErrInternal},
        {Code().value(1).op(kTokOpenParen).end(), kErrInternal},
        {Code().value(1).bytes(), kErrInternal},                   // no end
        {ExprCode{kOpInteger, 1, 0}, kErrInternal},                // cut operand
        {ExprCode{kOpString, 'a', 'b'}, kErrInternal},             // no NUL
        {Code().value(1).jump(kOpJump, -1).end(), kErrInternal},   // negative target
        {Code().value(1).jump(kOpJump, 1000).end(), kErrInternal}, // beyond the end
        {Code().value(0).jump(kOpJumpIfFalse, -3).value(1).end(), kErrInternal},
        {Code().jump(kOpJumpIfFalse, 5).value(1).end(), kErrStackUnderflow},
        {Code().value("kept").value("x").op(kOpAdd).value(3).end(), kErrIncomplete},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.code), c.error);
        EXPECT_EQ(lastExprError(), c.error);
        EXPECT_EQ(result, ExprValue("kept"));
    }

    // A run that succeeds clears the last error, so the code always speaks of the latest run.
    ASSERT_EQ(run(Code().value(5).end()), 0);
    EXPECT_EQ(lastExprError(), kExprOk);
}

// Jumps are checked before the run: each must land on an instruction, with
// the stack as deep as every other way there leaves it.
TEST_F(InterpreterTest, JumpsThatBreakTheStackAreRefused) {
    Code pushingLoop;
    // Each round would push another value: the start is first reached with an empty stack and then
    // with one value on it.
    pushingLoop.value(1).jump(kOpJump, 0);
    Code deeperAfterBranch; // the false branch leaves one value more
    deeperAfterBranch.value(0);
    int32_t exit = deeperAfterBranch.here();
    // The jump takes the condition off and arrives with nothing on the stack, while the way
    // straight through arrives with 1 and 2 on it. The two depths cannot both hold at the same
    // instruction.
    deeperAfterBranch.jump(kOpJumpIfFalse, 0).value(1).value(2);
    deeperAfterBranch.patch(exit, deeperAfterBranch.here());
    struct Case {
        ExprCode code;
        int error;
    } cases[] = {
        {Code().value(1).jump(kOpJump, 2).end(), kErrInternal}, // into an operand
        {pushingLoop.end(), kErrInternal},
        {deeperAfterBranch.end(), kErrInternal},
    };
    for (const Case& c : cases) {
        result = ExprValue("kept");
        EXPECT_EQ(run(c.code), c.error);
        EXPECT_EQ(result, ExprValue("kept"));
    }
}

// Folding constants must not hide an overflow: the second of two numbers
// that would not fit on the stack still fails.
TEST_F(InterpreterTest, ConstantsFoldOnlyWhereTheyFit) {
    // The id is looked up by name, so the test does not depend on where the table keeps the
    // function.
    const BuiltinEntry* min = findBuiltin("min");
    ASSERT_TRUE(min);
    // Builds a minimum over the constants 10, 11 and so on, with -(2 * 3) as the last argument.
    // While 2 and 3 both wait on the stack it is one deeper than the number of arguments: 38
    // arguments need 39 places and fit, 39 need 40 and fail. Folding 2 * 3 early would need only
    // 39 places and hide that.
    auto minimumOf = [&](int values) {
        Code code;
        for (int i = 0; i < values - 1; ++i)
            code.value(i + 10);
        return code.value(2)
            .value(3)
            .op(kOpMultiply)
            .op(kOpNegate)
            .counted(uint8_t(min->id), uint8_t(values));
    };
    ASSERT_EQ(run(minimumOf(38).end()), 0);
    EXPECT_EQ(result, ExprValue(-6));
    EXPECT_EQ(run(minimumOf(39).end()), kErrStackOverflow);
}

TEST_F(InterpreterTest, ChangedCodeRunsAsChanged) {
    ExprCode code = Code().value(7).value(2).op(kOpSubtract).end();
    ASSERT_EQ(run(code), 0);
    EXPECT_EQ(result, ExprValue(5));

    // Keeps the first version of the bytes. After the original is changed, each must give its own
    // answer, so nothing remembered from an earlier run may be used for code that differs.
    ExprCode copy = code;
    // The change is made inside the same vector, with its size unchanged, so neither address nor
    // length gives it away. The formula becomes 9 - 2.
    code[1] = 9; // the first integer's low byte
    ASSERT_EQ(run(code), 0);
    EXPECT_EQ(result, ExprValue(7));
    ASSERT_EQ(run(copy), 0);
    EXPECT_EQ(result, ExprValue(5));

    // Put in before the closing opcode, so it works on the finished difference: -(9 - 2).
    code.insert(code.end() - 1, {kOpNegate});
    ASSERT_EQ(run(code), 0);
    EXPECT_EQ(result, ExprValue(-7));
}

TEST_F(InterpreterTest, ParametersReadTheCallersArguments) {
    const ExprValue arguments[] = {10, "two"};
    ASSERT_EQ(run(Code().op(kOpParameter, 2).end(), arguments, 2), 0);
    EXPECT_EQ(result, ExprValue("two"));
    // A number past the last argument reads as 0, as long as the run has arguments. With none at
    // all, as in the last check, even parameter 1 is an error.
    ASSERT_EQ(run(Code().op(kOpParameter, 3).end(), arguments, 2), 0);
    EXPECT_EQ(result, ExprValue(0));
    EXPECT_EQ(arguments[1], ExprValue("two")); // never consumed
    EXPECT_EQ(run(Code().op(kOpParameter, 1).end()), kErrStackOverflow);
}

TEST_F(InterpreterTest, UserFunctionCalls) {
    // The value pushed first becomes parameter 1, so the call below works out 10 - 3, not 3 - 10.
    ExprSymbol* minus =
        function("minus", 2, Code().op(kOpParameter, 1).op(kOpParameter, 2).op(kOpSubtract).end());
    ASSERT_EQ(run(Code().value(10).value(3).call(minus, 2).end()), 0);
    EXPECT_EQ(result, ExprValue(7));

    // Missing arguments fail even when the stack holds other values.
    ExprSymbol* three = function("three", 3,
                                 Code()
                                     .op(kOpParameter, 1)
                                     .op(kOpParameter, 2)
                                     .op(kOpAdd)
                                     .op(kOpParameter, 3)
                                     .op(kOpAdd)
                                     .end());
    EXPECT_EQ(run(Code().value(5).call(three, 1).end()), kErrStackUnderflow);
    // The call passes one argument where three are needed. The values 100 and 200 beneath belong
    // to the caller and must not be taken for the missing ones.
    EXPECT_EQ(run(Code().value(100).value(200).value(5).call(three, 1).op(kOpAdd).op(kOpAdd).end()),
              kErrStackUnderflow);

    // A function without any code answers 0 instead of failing as incomplete.
    ExprSymbol* empty = function("empty", 0, {});
    ASSERT_EQ(run(Code().call(empty, 0).end()), 0);
    EXPECT_EQ(result, ExprValue(0));

    // The callee's failure ends the caller with its code.
    ExprSymbol* broken = function("broken", 0, Code().value(1).value(2).end());
    result = ExprValue("kept");
    ItemRecord* outer = fakeItem(0x10);
    // The run below is started for another item and fails inside a called function. The running
    // item must still come back to this one.
    runningItem = outer;
    EXPECT_EQ(runExprCode(table, "v", Code().value(1).call(broken, 0).end(), result, nullptr, 0,
                          fakeItem(0x20)),
              kErrIncomplete);
    EXPECT_EQ(result, ExprValue("kept"));
    EXPECT_EQ(runningItem, outer);
    // Later tests expect no running item, so the shared pointer is cleared by hand.
    runningItem = nullptr;
}

TEST_F(InterpreterTest, NestingIsBoundedBeforeTheNativeStackRunsOut) {
    // The symbol has to exist before its code can be written, because the code calls the symbol
    // itself.
    ExprSymbol* self = function("self", 0, {});
    self->code = Code().call(self, 0).end();
    result = ExprValue("kept");
    EXPECT_EQ(run(Code().call(self, 0).end()), kErrTooComplicated);
    EXPECT_EQ(result, ExprValue("kept"));
    EXPECT_EQ(runningItem, nullptr);

    // The depth is given back: a chain just within the bound still runs.
    std::vector<ExprSymbol*> chain{function("f0", 0, Code().value(1).end())};
    // f0 and the functions made here come to kMaxRunDepth - 1, each calling the one before it. The
    // outer run adds the last level, which makes kMaxRunDepth exactly.
    for (int i = 1; i < kMaxRunDepth - 1; ++i)
        chain.push_back(
            function(("f" + std::to_string(i)).c_str(), 0, Code().call(chain.back(), 0).end()));
    ASSERT_EQ(run(Code().call(chain.back(), 0).end()), 0);
    EXPECT_EQ(result, ExprValue(1));
}

// A loop calling a function more than a hundred thousand times is long work,
// not fan-out: it runs to its end (Ctrl+Break stops it, see below).
TEST_F(InterpreterTest, LongFlatWorkRunsToItsEnd) {
    ExprSymbol* one = function("one", 0, Code().value(1).end());
    // '{ local i; while (i < 101000) i := i + one(); endwhile return i; }'
    Code loop;
    loop.op(kOpDeclareLocals, 1);
    // Taken after the declaration, so that the jump back skips it; declaring locals a second time
    // is an error.
    const int32_t condition = loop.here();
    loop.op(kOpLocal, 0).value(101000).op(kOpLess);
    const int32_t exit = loop.here();
    loop.jump(kOpJumpIfFalse, 0);
    // The reference to the local goes on the stack first and the new value on top of it. The
    // assignment takes both, so every round ends at the depth it began with, as the check on jumps
    // demands.
    loop.op(kOpLocalRef, 0).op(kOpLocal, 0).call(one, 0).op(kOpAdd).op(kOpAssignLocal);
    loop.jump(kOpJump, condition);
    loop.patch(exit, loop.here());
    loop.op(kOpLocal, 0);
    ASSERT_EQ(run(loop.end()), 0) << exprErrorText();
    EXPECT_EQ(result, ExprValue(101000));

    // Each function calls the one before twice: a chain of 20 starts a
    // million runs and finishes.
    std::vector<ExprSymbol*> chain{function("f0", 0, Code().value(1).end())};
    // Every level doubles the answer of the one below: f1 gives 2 and f19 gives 2 to the 19th.
    // With all levels counted, that takes 2 to the 20th less 1 function runs.
    for (int i = 1; i < 20; ++i)
        chain.push_back(
            function(("f" + std::to_string(i)).c_str(), 0,
                     Code().call(chain.back(), 0).call(chain.back(), 0).op(kOpAdd).end()));
    ASSERT_EQ(run(Code().call(chain.back(), 0).end()), 0);
    EXPECT_EQ(result, ExprValue(1 << 19));
}

// Branching at every level of a deep chain would never end: given up at once.
TEST_F(InterpreterTest, FanOutBeyondTheDeepLevelsIsGivenUp) {
    std::vector<ExprSymbol*> chain{function("f0", 0, Code().value(1).end())};
    // Built like the chain of 20 above but 100 long: finishing would take 2 to the 99th runs of f0
    // alone.
    for (int i = 1; i < 100; ++i)
        chain.push_back(
            function(("f" + std::to_string(i)).c_str(), 0,
                     Code().call(chain.back(), 0).call(chain.back(), 0).op(kOpAdd).end()));
    result = ExprValue("kept");
    EXPECT_EQ(run(Code().call(chain.back(), 0).end()), kErrTooComplicated);
    EXPECT_EQ(result, ExprValue("kept"));

    // The next evaluation is bounded afresh.
    ASSERT_EQ(run(Code().call(chain[10], 0).end()), 0);
    EXPECT_EQ(result, ExprValue(1024));
}

// '{ local s; s := 0; if (a > 1) s := a; else s := 1; endif return s; }'
ExprCode procedure(const ExprSymbol* a) {
    Code code;
    code.op(kOpDeclareLocals, 1).op(kOpLocalRef, 0).value(0).op(kOpAssignLocal);
    code.symbol(kOpVariable, a).value(1).op(kOpGreater);
    // Remembers where the jump stands, since the start of the else part is not known yet.
    int32_t falseExit = code.here();
    code.jump(kOpJumpIfFalse, 0);
    code.op(kOpLocalRef, 0).symbol(kOpVariable, a).op(kOpAssignLocal);
    int32_t endExit = code.here();
    // Ends the then part by skipping the else part. Both ways arrive at the return with an empty
    // stack, because an assignment leaves nothing behind.
    code.jump(kOpJump, 0);
    code.patch(falseExit, code.here());
    code.op(kOpLocalRef, 0).value(1).op(kOpAssignLocal);
    code.patch(endExit, code.here());
    code.op(kOpLocal, 0);
    return code.end();
}

TEST_F(InterpreterTest, ProceduresWithLocalsAndBranches) {
    ExprSymbol* a = variable("a", 5);
    ExprCode code = procedure(a);
    ASSERT_EQ(run(code), 0);
    EXPECT_EQ(result, ExprValue(5));
    // The same code is run again: it refers to the variable and reads it during the run, so the
    // new value sends it through the else part.
    a->value = 1;
    ASSERT_EQ(run(code), 0);
    EXPECT_EQ(result, ExprValue(1));

    // while (i < 5) i := i + 1; endwhile return i;
    Code loop;
    // The local is never set before it is read, so the loop relies on locals starting at 0. It
    // goes round five times, for 0 to 4, and leaves when the local reaches 5.
    loop.op(kOpDeclareLocals, 1);
    int32_t condition = loop.here();
    loop.op(kOpLocal, 0).value(5).op(kOpLess);
    int32_t exit = loop.here();
    loop.jump(kOpJumpIfFalse, 0);
    loop.op(kOpLocalRef, 0).op(kOpLocal, 0).value(1).op(kOpAdd).op(kOpAssignLocal);
    loop.jump(kOpJump, condition);
    loop.patch(exit, loop.here());
    loop.op(kOpLocal, 0);
    ASSERT_EQ(run(loop.end()), 0);
    EXPECT_EQ(result, ExprValue(5));
}

TEST_F(InterpreterTest, LocalMisuseFails) {
    // Reading and writing differ past the declared locals: a read gives 0, but an assignment
    // through such a reference fails. Without any declaration both fail. The target of an
    // assignment must be a reference, so a plain 3 in its place is refused, and so are a second
    // declaration and a count of 0x80.
    struct Case {
        ExprCode code;
        int expected; // an error, or the value when not negative
    } cases[] = {
        {Code().op(kOpLocal, 0).end(), kErrStackOverflow},
        {Code().op(kOpLocalRef, 0).value(1).op(kOpAssignLocal).value(1).end(), kErrStackOverflow},
        {Code().op(kOpDeclareLocals, 1).op(kOpDeclareLocals, 1).value(1).end(), kErrInternal},
        {Code().op(kOpDeclareLocals, 0x80).value(1).end(), kErrInternal},
        {Code().op(kOpDeclareLocals, 1).value(3).value(1).op(kOpAssignLocal).value(1).end(),
         kErrInternal},
        {Code()
             .op(kOpDeclareLocals, 1)
             .op(kOpLocalRef, 1)
             .value(1)
             .op(kOpAssignLocal)
             .value(1)
             .end(),
         kErrInternal},
        {Code()
             .op(kOpDeclareLocals, 1)
             .op(kOpLocalRef, 0xFF)
             .value(1)
             .op(kOpAssignLocal)
             .value(1)
             .end(),
         kErrInternal},
        {Code().op(kOpDeclareLocals, 1).op(kOpAssignLocal).value(1).end(), kErrStackUnderflow},
        {Code().op(kOpDeclareLocals, 2).op(kOpLocal, 2).end(), 0},
        {Code().op(kOpDeclareLocals, 2).op(kOpLocal, 0xFF).end(), 0},
    };
    for (const Case& c : cases) {
        result = ExprValue("kept");
        int status = run(c.code);
        // Errors are negative, so the sign alone tells a row that must fail from one that must
        // give this number.
        if (c.expected < 0) {
            EXPECT_EQ(status, c.expected);
            EXPECT_EQ(result, ExprValue("kept"));
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(result, ExprValue(c.expected));
        }
    }
}

// Contains the name the run was started under, so a test that compares this text has to run as
// "Expression".
constexpr const char* kInterruptText =
    "The application was interrupted while evaluating \"Expression.\" Do you wish to abort the "
    "evaluation?\r\n\r\nAborting evaluation can cause incorrect character sheet values and "
    "unpredictable behavior.";

TEST_F(InterpreterTest, InterruptAsksAndYesStops) {
    MessageRecorder recorder;
    // The key and its answer are set up beforehand, because the question comes up in the middle of
    // the run.
    recorder.pressCancelKey();
    recorder.answer(kAnswerYes);
    result = ExprValue("kept");
    ItemRecord* outer = fakeItem(0x30);
    runningItem = outer;
    // The code is a single constant with no jump, so this shows that the key is looked at even in
    // the shortest run.
    EXPECT_EQ(runExprCode(table, "Expression", Code().value(1).end(), result, nullptr, 0, nullptr),
              kErrUserInterrupt);
    EXPECT_EQ(runningItem, outer);
    runningItem = nullptr;
    EXPECT_EQ(result, ExprValue("kept"));
    EXPECT_EQ(exprErrorText(), "User interrupt in Expression");
    // Stops the test when no message came, since the next line reads the first one.
    ASSERT_EQ(recorder.messages().size(), 1u);
    const MessageRequest& question = recorder.messages()[0];
    EXPECT_EQ(question.caption, "User Interrupt");
    EXPECT_EQ(question.type, 3u);
    EXPECT_EQ(question.owner, nullptr);
    EXPECT_EQ(question.text, kInterruptText);
}

// A formula on numbers that meets a text in a variable runs again on the
// general path; the user is still asked only once.
TEST_F(InterpreterTest, TextInAVariableAsksAboutTheInterruptOnce) {
    ExprSymbol* text = variable("t", "4");
    MessageRecorder recorder;
    // Two key presses and two answers are ready, so a second question would be answered and show
    // up in the count. The text "4" becomes a real beside the number, hence the result 5.0.
    recorder.pressCancelKey(2);
    recorder.answer(kAnswerNo);
    recorder.answer(kAnswerNo);
    ASSERT_EQ(run(Code().value(1).symbol(kOpVariable, text).op(kOpAdd).end()), 0);
    EXPECT_EQ(result, ExprValue(5.0));
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(InterpreterTest, EndlessLoopStopsOnlyThroughTheInterrupt) {
    // while (1) ; endwhile return 0;
    Code loop;
    // The loop tests a constant 1 and jumps back to it, so the conditional jump to the end is
    // never taken and nothing in the code can end the run.
    int32_t condition = loop.here();
    loop.value(1);
    int32_t exit = loop.here();
    loop.jump(kOpJumpIfFalse, 0);
    loop.jump(kOpJump, condition);
    loop.patch(exit, loop.here());
    ExprCode code = loop.value(0).end();

    MessageRecorder recorder;
    // One press for each place where the run looks at the key. No and Cancel both let it go on,
    // and only Yes ends it.
    recorder.pressCancelKey(3);
    recorder.answer(kAnswerNo);     // at the start
    recorder.answer(kAnswerCancel); // at the first conditional jump
    recorder.answer(kAnswerYes);    // at the jump back
    EXPECT_EQ(run(code), kErrUserInterrupt);
    EXPECT_EQ(recorder.messages().size(), 3u);

    // Without the key the poll asks nothing and the run goes on.
    recorder.clear();
    ASSERT_EQ(run(Code().value(2).end()), 0);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(InterpreterTest, BuiltinCallsCheckIdClassAndArguments) {
    const BuiltinEntry* abs = findBuiltin("abs");
    const BuiltinEntry* min = findBuiltin("min");
    ASSERT_TRUE(abs && min);
    // The operand in the code is a single byte, so the ids are narrowed to fit it.
    uint8_t absId = static_cast<uint8_t>(abs->id);
    uint8_t minId = static_cast<uint8_t>(min->id);
    result = ExprValue("kept");
    struct Case {
        ExprCode code;
        int error;
    } cases[] = {
        // The call must use the opcode of the built-in's class.
        {Code().value(-1).value(2).op(kOpBuiltin2, absId).end(), kErrInternal},
        {Code().value(1).op(kOpBuiltin1, 200).end(), kErrInternal},
        {Code().value(1).counted(minId, 2).end(), kErrStackUnderflow},
        {Code().op(kOpBuiltin1, absId).end(), kErrStackUnderflow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.code), c.error);
        EXPECT_EQ(result, ExprValue("kept"));
    }

    // An id of the table whose function is missing fails the same way.
    const BuiltinEntry* getmap = findBuiltin("getmap");
    ASSERT_TRUE(getmap);
    // The table of functions outlives this test, so the entry is saved here and put back as soon
    // as the run is over.
    BuiltinFunction function = builtinFunctions()[getmap->id];
    installBuiltinFunction("getmap", nullptr);
    // The status is kept and checked only after the function is back in place, so a failing check
    // cannot leave the table without it.
    int code = run(Code().value(1).value(2).op(kOpBuiltin2, uint8_t(getmap->id)).end());
    installBuiltinFunction("getmap", function);
    EXPECT_EQ(code, kErrInternal);
    EXPECT_EQ(result, ExprValue("kept"));
}

} // namespace
