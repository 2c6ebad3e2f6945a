/*
 * Checks how a change to one symbol reaches the formulas that read it: the order and number of
 * recomputations, the callbacks that run, and what stops the walk. Tests build symbols through the
 * fixture, change one by value, formula or bonus, then look at values, flags, dependants lists and
 * the log that logChange fills. Defining a symbol calls its callback as well, so tests that check
 * the log clear it between set-up and change. The later tests define and delete symbols, where one
 * that others still read stays in the table as a placeholder.
 */
#include "expr/propagation.h"

#include "core/host.h"
#include "expr/arrays_functions.h"
#include "expr/code_operands.h"
#include "expr/expr_errors.h"
#include "expr/opcodes.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ChangeLog = std::vector<std::string>;

// The argument must be the ChangeLog given along with the callback. One entry per call keeps both
// order and repeats visible.
void logChange(ExprSymbol* symbol, void* log) {
    static_cast<ChangeLog*>(log)->emplace_back(symbol->name);
}

// The test framework builds a new fixture for each test, so table and log start empty.
class PropagationTest : public testing::Test {
  protected:
    // A failed definition is reported with the error text but doesn't end the test, and the null
    // pointer is still returned. Only a logged symbol gets a callback.
    ExprSymbol* define(const std::string& name, const std::string& formula, bool logged = false) {
        ExprSymbol* symbol = defineVariable(*table_, name, formula, logged ? logChange : nullptr,
                                            logged ? &log_ : nullptr, nullptr);
        EXPECT_NE(symbol, nullptr) << name << ": " << exprErrorText();
        return symbol;
    }
    ExprSymbol* function(const std::string& header, const std::string& body) {
        ExprSymbol* symbol = defineFunction(*table_, header, body);
        EXPECT_NE(symbol, nullptr) << header << ": " << exprErrorText();
        return symbol;
    }
    ExprSymbol* symbol(const std::string& name) { return findSymbol(*table_, name); }
    // The name must be in the table, since the lookup's result is dereferenced unchecked.
    const ExprValue& value(const std::string& name) { return symbol(name)->value; }
    // Passes on setVariableValue's result: 0 when the change was carried through, -1 when a reader
    // failed or the walk was interrupted.
    int set(const std::string& name, ExprValue newValue) {
        return setVariableValue(*table_, symbol(name), newValue);
    }

    std::unique_ptr<SymbolTable> table_ = createSymbolTable();
    ChangeLog log_;
};

} // namespace

TEST_F(PropagationTest, ChainRecomputesInOrderAndCallsCallbacks) {
    define("A", "1", true);
    define("B", "A + 1", true);
    define("D", "B * 2", true);
    log_.clear();

    ASSERT_EQ(set("A", 5), 0);
    EXPECT_EQ(value("B"), ExprValue(6));
    EXPECT_EQ(value("D"), ExprValue(12));
    // The changed symbol's own callback comes first, then those of its readers, nearest first.
    EXPECT_EQ(log_, (ChangeLog{"A", "B", "D"}));
    for (const char* name : {"A", "B", "D"})
        EXPECT_TRUE(symbol(name)->hasFlag(kSymbolEvaluated)) << name;
}

// D reads both A and B, and B reads A. Going by A's list alone, D could run while B still holds
// its old 2 and give 12 instead of 21.
TEST_F(PropagationTest, PrerequisiteIsRecomputedBeforeItsReaderWhateverTheListOrder) {
    for (bool readerFirst : {false, true}) {
        SCOPED_TRACE(readerFirst ? "D listed first" : "B listed first");
        table_ = createSymbolTable();
        define("A", "1");
        if (readerFirst) {
            define("D", "A + B", true); // B is a placeholder until defined below
            define("B", "A + 1", true);
        } else {
            define("B", "A + 1", true);
            define("D", "A + B", true);
        }
        // Confirms that the two rounds really differ in list order; otherwise both might test the
        // easy one.
        ASSERT_EQ(symbol("A")->dependants.front()->name, readerFirst ? "D" : "B");
        log_.clear();

        ASSERT_EQ(set("A", 10), 0);
        EXPECT_EQ(value("B"), ExprValue(11));
        EXPECT_EQ(value("D"), ExprValue(21));
        // D can be reached from A and from B, yet must run once.
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "D"), 1);
        EXPECT_EQ(log_.front(), "B");
    }
}

TEST_F(PropagationTest, RecursiveFormulasAreRefusedAndChangeNothing) {
    define("x", "1");
    EXPECT_EQ(setVariableFormula(*table_, symbol("x"), "x + 1"), -1);
    EXPECT_EQ(lastExprError(), kErrRecursive);
    EXPECT_EQ(value("x"), ExprValue(1));
    // The constant "1" left no code, so the refused formula must not leave any either.
    EXPECT_TRUE(symbol("x")->code.empty());

    define("b", "2");
    define("a", "b + 1");
    // a already reads b, so b reading a would close a loop of two.
    EXPECT_EQ(setVariableFormula(*table_, symbol("b"), "a"), -1);
    EXPECT_EQ(lastExprError(), kErrRecursive);
    EXPECT_EQ(value("b"), ExprValue(2));
    // The refused formula left the old dependencies in place.
    ASSERT_EQ(set("b", 7), 0);
    EXPECT_EQ(value("a"), ExprValue(8));

    // Through a function body and through a "~" reference.
    function("f(p)", "p + y");
    // The body of f named y before this definition, so y takes over the symbol that the body
    // refers to. A formula for y that calls f therefore reads y through the body.
    define("y", "0");
    EXPECT_EQ(setVariableFormula(*table_, symbol("y"), "f(1)"), -1);
    EXPECT_EQ(lastExprError(), kErrRecursive);
    define("z", "~w");
    define("w", "1");
    EXPECT_EQ(setVariableFormula(*table_, symbol("w"), "z"), -1);
    EXPECT_EQ(lastExprError(), kErrRecursive);

    // Through the last of many inputs, read by many.
    std::string inputs = "0";
    // The readers name t before it is defined below. Each of them depends on t, and t on the
    // twenty inputs, so the check has to look past many harmless references before it meets
    // reader19.
    for (int i = 0; i < 20; ++i) {
        define("in" + std::to_string(i), "1");
        define("reader" + std::to_string(i), "t + " + std::to_string(i));
        inputs += " + in" + std::to_string(i);
    }
    define("t", inputs);
    EXPECT_EQ(setVariableFormula(*table_, symbol("t"), inputs + " + reader19"), -1);
    EXPECT_EQ(lastExprError(), kErrRecursive);
    EXPECT_EQ(value("t"), ExprValue(20));
}

// Two formulas fail to compile and the third compiles but reads its own variable. In each case the
// old value must stay.
TEST_F(PropagationTest, FailedFormulaKeepsThePreviousOne) {
    define("a", "1");
    ExprSymbol* x = define("x", "a + 1");
    struct Case {
        const char* formula;
        int error;
    } cases[] = {{"a +", kErrIncomplete}, {"'it' 's'", kErrIncomplete}, {"x * 2", kErrRecursive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(setVariableFormula(*table_, x, c.formula), -1);
        EXPECT_EQ(lastExprError(), c.error);
        EXPECT_EQ(x->value, ExprValue(2));
    }
    // An unchanged value alone wouldn't show that the old formula survived. Recomputing to 5 + 1
    // shows that its code and its place among a's readers did.
    ASSERT_EQ(set("a", 5), 0);
    EXPECT_EQ(x->value, ExprValue(6));
}

// "&x" reads the bonus and not the value, so x doesn't depend on its own result: 0 + 1 first, then
// 2 + 1. x isn't listed among its own dependants, yet a new bonus still recomputes it.
TEST_F(PropagationTest, ReadingOwnBonusIsNoRecursion) {
    define("x", "&x + 1");
    EXPECT_EQ(value("x"), ExprValue(1.0));
    ASSERT_EQ(setSymbolBonus(*table_, symbol("x"), 2.0), 0);
    EXPECT_EQ(value("x"), ExprValue(3.0));
    EXPECT_TRUE(symbol("x")->dependants.empty());
}

TEST_F(PropagationTest, MutualBonusReferencesPropagateWithoutLooping) {
    define("p", "&q + 1");
    define("q", "&p + 1");
    // q becomes 4 + 1. Its value changes but its bonus stays 0, so p still gives 0 + 1.
    ASSERT_EQ(setSymbolBonus(*table_, symbol("p"), 4.0), 0);
    EXPECT_EQ(value("q"), ExprValue(5.0));
    EXPECT_EQ(value("p"), ExprValue(1.0));
}

// Many readers of one value, some in a ring of "&" references: each is
// recomputed once per change and the walk ends.
TEST_F(PropagationTest, EachOfManyReadersIsRecomputedOncePerChange) {
    define("base", "1");
    constexpr int kReaders = 1000;
    constexpr int kRing = 100;
    for (int i = 0; i < kReaders; ++i)
        define("r" + std::to_string(i), "base + " + std::to_string(i), true);
    // The modulo closes the ring: ring99 refers to ring0. The bonuses are all 0, so each ring
    // member equals base.
    for (int i = 0; i < kRing; ++i)
        define("ring" + std::to_string(i), "&ring" + std::to_string((i + 1) % kRing) + " + base",
               true);
    log_.clear();

    ASSERT_EQ(set("base", 5), 0);
    // Sorting puts repeated names side by side for adjacent_find. No repeats and a size of 1100
    // together mean that each reader ran exactly once.
    std::sort(log_.begin(), log_.end());
    EXPECT_EQ(std::adjacent_find(log_.begin(), log_.end()), log_.end());
    EXPECT_EQ(log_.size(), static_cast<std::size_t>(kReaders + kRing));
    EXPECT_EQ(value("r999"), ExprValue(1004));
    EXPECT_EQ(value("ring42"), ExprValue(5.0));
}

// A reader reached along two paths is recomputed once, from both new inputs.
TEST_F(PropagationTest, ReaderOfTwoChangedInputsIsRecomputedOnceFromBoth) {
    define("A", "1");
    define("B", "A + 1", true);
    define("C", "A * 10", true);
    define("D", "B + C", true);
    log_.clear();

    // B becomes 3 and C 20, hence 23. Had D run with only one of them updated, it would give 13 or
    // 22.
    ASSERT_EQ(set("A", 2), 0);
    EXPECT_EQ(value("D"), ExprValue(23));
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "D"), 1);
    EXPECT_TRUE(symbol("D")->hasFlag(kSymbolEvaluated));
}

TEST_F(PropagationTest, BonusIsReadThroughReferencesNotAddedToTheValue) {
    define("base", "0");
    define("total", "base + 1", true);
    define("plain", "~base");
    log_.clear();
    // The value of base stays 0, and a plain reference to a zero variable reads its bonus instead,
    // so total is 2.5 + 1.
    ASSERT_EQ(setSymbolBonus(*table_, symbol("base"), 2.5), 0);
    EXPECT_EQ(value("base"), ExprValue(0));
    EXPECT_EQ(value("total"), ExprValue(3.5));
    EXPECT_EQ(value("plain"), ExprValue(-2));
    // Neither base nor plain has a callback, so the log can only show total, and it must do so
    // once.
    EXPECT_EQ(log_, ChangeLog{"total"});
}

TEST_F(PropagationTest, ConstantFormulasKeepOnlyTheirValue) {
    define("x", "1");
    ExprSymbol* c = define("c", "2 * 3", true);
    EXPECT_EQ(c->value, ExprValue(6));
    EXPECT_TRUE(c->hasFlag(kSymbolConstant));
    EXPECT_TRUE(c->code.empty());

    ExprSymbol* v = define("v", "x + 1", true);
    // The new constant formula has to take v off x's list of dependants. Left there, v would be
    // visited when x changes, although it no longer reads x.
    ASSERT_EQ(setVariableFormula(*table_, v, "5"), 0);
    EXPECT_TRUE(symbol("x")->dependants.empty());
    log_.clear();
    ASSERT_EQ(set("x", 9), 0);
    EXPECT_EQ(v->value, ExprValue(5));
    EXPECT_TRUE(log_.empty());
}

TEST_F(PropagationTest, SettingAValueDropsTheFormula) {
    define("x", "1");
    ExprSymbol* y = define("y", "x + 1");
    define("z", "y * 10");
    // A value set directly replaces the formula and unhooks y from x, while y's own readers are
    // still told: z converts the text "4" and gives 40. The later change of x must no longer reach
    // y.
    ASSERT_EQ(setVariableValue(*table_, y, ExprValue("4")), 0);
    EXPECT_TRUE(y->code.empty());
    EXPECT_TRUE(y->hasFlag(kSymbolConstant));
    EXPECT_TRUE(symbol("x")->dependants.empty());
    EXPECT_EQ(value("z"), ExprValue(40.0));
    ASSERT_EQ(set("x", 100), 0);
    EXPECT_EQ(y->value, ExprValue("4"));
}

// The recomputed formula is dropped by its own run: the run must finish on
// the code it started with.
TEST_F(PropagationTest, FormulaThatDropsItselfWhileRecomputedFinishesItsRun) {
    define("x", "1");
    ExprSymbol* y = define("y", "setvariable('y', 7) + x");
    ASSERT_EQ(set("x", 5), 0);
    EXPECT_TRUE(y->code.empty());
    // What remains is the result of the run with the new x, not the 7 set by the call inside it.
    EXPECT_EQ(y->value, ExprValue(6));
}

// Setting X to 1 makes Y 2, and its first callback sets X to 101. That makes Y 102 and the second
// callback sets 102; Y becomes 103 and the third sets 103. This last value is stored but carried
// no further, so X and Y both end at 103 and Y isn't the 104 that its formula would give.
TEST_F(PropagationTest, ChangeHandlingNestsAtMostThreeDeep) {
    struct Bump {
        SymbolTable* table;
        ExprSymbol* x;
        int calls = 0;
    } bump{table_.get(), define("X", "0")};
    ExprSymbol* y = define("Y", "X + 1");
    // Y's callback sets X again, which recomputes Y and calls it again.
    setChangeCallback(
        y,
        [](ExprSymbol*, void* argument) {
            auto* b = static_cast<Bump*>(argument);
            ++b->calls;
            setVariableValue(*b->table, b->x, ExprValue(100 + b->calls));
        },
        &bump);

    ASSERT_EQ(set("X", 1), 0);
    EXPECT_EQ(bump.calls, 3);
    EXPECT_EQ(value("X"), ExprValue(103));
    EXPECT_EQ(y->value, ExprValue(103));
    // The nesting count must return to 0, or later changes of X would meet the limit too early.
    EXPECT_EQ(bump.x->reentryCount, 0);
}

// The callback sets the very symbol it was called for. The value is taken, but no second call
// follows, and the definition that made the first call doesn't put its 1 back over the 50.
TEST_F(PropagationTest, OwnCallbackDoesNotReenterItself) {
    struct Again {
        SymbolTable* table;
        int calls = 0;
    } again{table_.get()};
    ExprSymbol* x = defineVariable(
        *table_, "x", "1",
        [](ExprSymbol* symbol, void* argument) {
            auto* a = static_cast<Again*>(argument);
            ++a->calls;
            setVariableValue(*a->table, symbol, ExprValue(50));
        },
        &again, nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(x->value, ExprValue(50));
}

// Finds the cancel key held at the presenter's third ask only, which a walk
// reaches after some thousands of polls.
class LateCancelRecorder : public MessageRecorder {
  public:
    bool takeCancelKey() override { return ++asks == 3; }
    int asks = 0;
};

// Runs on numbers poll nothing themselves: the walk polls for every formula
// it runs, and a Yes stops it where it stands.
TEST_F(PropagationTest, CtrlBreakStopsARecalculationOfFormulasOnNumbers) {
    define("Level", "1");
    // Five strides of readers leave plenty of the list untouched when the third ask comes, so a
    // walk that stops can be told from one that finishes.
    const int readers = 5 * kCancelPollStride;
    for (int i = 0; i < readers; ++i)
        define("Cost" + std::to_string(i), "Level * 4 + " + std::to_string(i));
    // Makes sure that the formulas do run on numbers; otherwise the test would say nothing about
    // the polling done for such runs.
    ASSERT_NE(symbol("Cost0")->code.numberRun(), 0);

    // Created after the definitions, so its count of asks starts with the change below.
    LateCancelRecorder recorder;
    recorder.answer(kAnswerYes);
    EXPECT_EQ(set("Level", 2), -1);
    EXPECT_EQ(recorder.asks, 3);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "User Interrupt");
    EXPECT_EQ(lastExprError(), kErrUserInterrupt);
    EXPECT_TRUE(exprErrorText().starts_with("User interrupt in Cost")) << exprErrorText();
    int recomputed = 0;
    // A recomputed reader holds 2 * 4 + i and an untouched one still 1 * 4 + i, so comparing with
    // 8 + i counts those the walk reached. The count has to lie strictly between one and four
    // strides.
    for (int i = 0; i < readers; ++i)
        recomputed += value("Cost" + std::to_string(i)) == ExprValue(8 + i) ? 1 : 0;
    EXPECT_GT(recomputed, kCancelPollStride);
    EXPECT_LT(recomputed, readers - kCancelPollStride);
}

TEST_F(PropagationTest, FailedPropagationsStopAndLeaveTheCountAtZero) {
    ASSERT_NE(defineArray(*table_, "arr[2]", "10, 20"), nullptr);
    ExprSymbol* x = define("x", "0");
    // x holds a reference to the array, so x[2] reads its second element, 20. Indexing starts at
    // 1.
    ASSERT_EQ(setVariableValue(*table_, x, ExprValue::arrayRef(symbol("arr"))), 0);
    ExprSymbol* d = define("d", "x[2]");
    ExprSymbol* later = define("later", "x[1] + 1");
    EXPECT_EQ(d->value, ExprValue(20));

    // With x a plain 5, d can't index it and the walk stops there, before it reaches later.
    // Changes nest at most three deep, so four failures in a row would run into that limit if each
    // left its count behind.
    for (int attempt = 0; attempt < 4; ++attempt) {
        EXPECT_EQ(setVariableValue(*table_, x, ExprValue(5)), -1);
        EXPECT_EQ(lastExprError(), kErrWrongTypeForIndex);
        EXPECT_EQ(x->reentryCount, 0);
    }
    EXPECT_EQ(d->value, ExprValue(20));
    EXPECT_EQ(later->value, ExprValue(11));
    // The reader that the walk never reached keeps its old 11 but lacks the evaluated flag, which
    // marks the value as out of date.
    EXPECT_FALSE(later->hasFlag(kSymbolEvaluated));

    // A usable value lets the walk finish, which brings the flag back even though the result is 11
    // again.
    ASSERT_EQ(setVariableValue(*table_, x, ExprValue::arrayRef(symbol("arr"))), 0);
    EXPECT_EQ(later->value, ExprValue(11));
    EXPECT_TRUE(later->hasFlag(kSymbolEvaluated));
}

TEST_F(PropagationTest, FunctionBodiesCarryChangesToTheirCallers) {
    define("V", "2");
    function("f(a)", "a * V");
    // D never names V; it has to be found through the body of f.
    define("D", "f(3)");
    ASSERT_EQ(set("V", 5), 0);
    EXPECT_EQ(value("D"), ExprValue(15));

    // E is listed before W among V's dependants and reads W only through g:
    // W must still be recomputed before E.
    function("g(p)", "W");
    define("E", "g(0) + V");
    define("W", "V + 1");
    // Pins the awkward order. With V at 10, W becomes 11 and E 21; an E computed before W would
    // use the old 6 and give 16.
    ASSERT_EQ(symbol("V")->dependants.back()->name, "W");
    ASSERT_EQ(set("V", 10), 0);
    EXPECT_EQ(value("W"), ExprValue(11));
    EXPECT_EQ(value("E"), ExprValue(21));
}

// The formula mixes plain, "~" and "&" references, a call and an array with texts and numbers. The
// walk has to step over the operands of those literals without taking them for references.
TEST_F(PropagationTest, NextSymbolReferenceWalksEveryReferringInstruction) {
    ASSERT_NE(defineArray(*table_, "arr[1]", "1"), nullptr);
    function("f(p)", "p");
    define("a", "1");
    define("b", "2");
    define("c", "3");
    ExprSymbol* x = define("x", "'skip' = 'me' + a + ~b + &c + f(1) + arr[1] + 1.5");

    std::vector<std::string> names;
    ExprSymbol* referenced = nullptr;
    // Each returned position is handed back to go on from there. A negative one ends the walk and
    // leaves the reference null.
    for (long at = 0; (at = nextSymbolReference(x, at, referenced)) >= 0;)
        names.emplace_back(referenced->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "f", "arr"}));
    EXPECT_EQ(referenced, nullptr);
    // An ended walk stays ended when its -1 is passed in again.
    EXPECT_EQ(nextSymbolReference(x, -1, referenced), -1);
    // A constant has no code, so there is nothing to find from the start.
    EXPECT_EQ(nextSymbolReference(symbol("a"), 0, referenced), -1);
}

TEST_F(PropagationTest, IllegalOpcodeIsReported) {
    MessageRecorder messages;
    ExprSymbol* x = define("x", "0");
    ExprSymbol* y = define("y", "0");
    // Puts an unknown opcode straight into y's code, bypassing the compiler. Checking code for x
    // that reads y then has to go into y's code, and the message names y, where the opcode is, not
    // x.
    y->code = {99};
    // Built by hand as one complete instruction: the opcode, the symbol as its operand, then the
    // end mark.
    ExprCode code{kOpVariable};
    appendSymbolOperand(code, y);
    code.push_back(kOpEnd);
    EXPECT_EQ(checkRecursion(x, code), -1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Illegal opcode for y"});
}

// Defining and deleting symbols.

TEST_F(PropagationTest, DefinitionRefusesRedefinitionAndReservedNames) {
    define("x", "1");
    // Names match in any case, so "X" meets the existing "x", and the error carries the spelling
    // in the table.
    EXPECT_EQ(defineVariable(*table_, "X", "2", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(lastExprError(), kErrRedefined);
    EXPECT_EQ(lastExprErrorName(), "x");
    EXPECT_EQ(value("x"), ExprValue(1));

    EXPECT_EQ(defineVariable(*table_, "And", "2", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(lastExprError(), kErrReservedName);
    // The reserved name is refused before anything enters the table.
    EXPECT_EQ(symbol("And"), nullptr);

    ExprSymbol* longName = define(std::string(70, 'n'), "3");
    // Names are cut to 64 characters, the same length that the lexer keeps.
    EXPECT_EQ(longName->name, std::string(64, 'n'));
}

TEST_F(PropagationTest, DefinitionTakesOverAPlaceholder) {
    ExprSymbol* y = define("y", "z + 1");
    ExprSymbol* z = symbol("z");
    // Compiling y created z so that the formula had a symbol to refer to.
    ASSERT_TRUE(z->hasFlag(kSymbolPlaceholder));
    EXPECT_EQ(y->value, ExprValue(1.0)); // a zero variable reads as its bonus

    // The definition must fill in the existing symbol instead of making another, because y already
    // refers to it. It also recomputes y, to 5 + 1.
    EXPECT_EQ(define("z", "5"), z);
    EXPECT_FALSE(z->hasFlag(kSymbolPlaceholder));
    EXPECT_EQ(y->value, ExprValue(6));
}

// The symbol stays although defineVariable returned null. Another definition is then a
// redefinition, so the way to give it a formula is setVariableFormula.
TEST_F(PropagationTest, FailedFormulaLeavesTheVariableDefined) {
    EXPECT_EQ(defineVariable(*table_, "x", "(1 +", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(lastExprError(), kErrIncomplete);
    ExprSymbol* x = symbol("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(defineVariable(*table_, "x", "1", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(lastExprError(), kErrRedefined);
    EXPECT_EQ(setVariableFormula(*table_, x, "4"), 0);
    EXPECT_EQ(x->value, ExprValue(4));
}

TEST_F(PropagationTest, DeletingAReferencedVariableLeavesAPlaceholder) {
    ExprSymbol* x = define("x", "4", true);
    ExprSymbol* y = define("y", "x * 2");
    ASSERT_EQ(deleteSymbol(*table_, x), 1);
    // The same object stays because y still refers to it. It loses its callback and value, and y
    // is recomputed from the reset x.
    ASSERT_EQ(symbol("x"), x);
    EXPECT_TRUE(x->hasFlag(kSymbolPlaceholder));
    EXPECT_EQ(x->callback, nullptr);
    EXPECT_EQ(x->value, ExprValue(0));
    EXPECT_EQ(y->value, ExprValue(0.0));

    define("x", "3");
    EXPECT_EQ(y->value, ExprValue(6));
}

TEST_F(PropagationTest, DeletingAnUnreferencedSymbolRemovesIt) {
    ExprSymbol* x = define("x", "4");
    ExprSymbol* z = define("z", "2");
    // Every input loses the reader, one that it reads twice as well.
    ExprSymbol* y = define("y", "x * z + x");
    ASSERT_EQ(deleteSymbol(*table_, y), 1);
    EXPECT_EQ(symbol("y"), nullptr);
    EXPECT_TRUE(x->dependants.empty());
    EXPECT_TRUE(z->dependants.empty());

    // A bonus keeps it as a placeholder.
    ASSERT_EQ(setSymbolBonus(*table_, x, 1.0), 0);
    // No formula reads x any longer, so the bonus alone keeps it here.
    ASSERT_EQ(deleteSymbol(*table_, x), 1);
    ASSERT_EQ(symbol("x"), x);
    EXPECT_TRUE(x->hasFlag(kSymbolPlaceholder));
}

TEST_F(PropagationTest, DeletingACalledFunctionLeavesOneThatGivesZero) {
    ExprSymbol* f = function("f(a, b)", "a + b");
    ExprSymbol* d = define("D", "f(2, 3)");
    EXPECT_EQ(d->value, ExprValue(5));
    ASSERT_EQ(deleteSymbol(*table_, f), 1);
    ASSERT_EQ(symbol("f"), f);
    EXPECT_TRUE(f->hasFlag(kSymbolPlaceholder));
    EXPECT_EQ(f->parameterCount, 1);
    EXPECT_EQ(d->value, ExprValue(0));

    // The new definition takes over the same symbol, so D picks up the new body without being
    // compiled again: 2 * 3.
    EXPECT_EQ(function("f(a, b)", "a * b"), f);
    EXPECT_EQ(d->value, ExprValue(6));
}

TEST_F(PropagationTest, DeletingASymbolOfAnotherTableIsRefused) {
    MessageRecorder messages;
    auto other = createSymbolTable();
    ExprSymbol* stranger = defineVariable(*other, "x", "1", nullptr, nullptr, nullptr);
    // Both tables hold an "x", so a lookup by name succeeds. Only comparing the symbols themselves
    // shows that the one passed in belongs elsewhere.
    define("x", "2");
    EXPECT_EQ(deleteSymbol(*table_, stranger), 0);
    EXPECT_EQ(
        messages.texts(),
        std::vector<std::string>{"Variable found in slot is different from one being deleted: x."});
    EXPECT_EQ(value("x"), ExprValue(2));
}

// A value read by hundreds of formulas loses readers in any order, some
// while a change is being carried to them; the rest are still recomputed
// once each, in the order they were defined, and a reader defined again
// comes last.
TEST_F(PropagationTest, ReadersOfALongListLeaveWithoutChangingTheOrderOfTheRest) {
    define("A", "1");
    std::vector<ExprSymbol*> readers;
    for (int i = 0; i < 300; ++i)
        readers.push_back(define("R" + std::to_string(i), "A + " + std::to_string(i), true));
    // Removes the hundred readers whose number leaves 1 when divided by three, last one first,
    // before any change is carried.
    for (int i = 299; i >= 0; --i) {
        if (i % 3 == 1) {
            ASSERT_EQ(deleteSymbol(*table_, readers[static_cast<std::size_t>(i)]), 1);
        }
    }
    // R3's change drops every reader from R100 on that is not a multiple of three.
    struct Dropper {
        SymbolTable* table;
        ChangeLog* log;
    } dropper{table_.get(), &log_};
    setChangeCallback(
        readers[3],
        [](ExprSymbol* symbol, void* argument) {
            auto* d = static_cast<Dropper*>(argument);
            d->log->emplace_back(symbol->name);
            // R3 stands ahead of these readers in A's list, so they are deleted while still
            // waiting for the change being carried. They must neither be run nor logged.
            for (int i = 100; i < 300; ++i) {
                if (i % 3 == 2)
                    deleteSymbol(*d->table, findSymbol(*d->table, "R" + std::to_string(i)));
            }
        },
        &dropper);
    log_.clear();

    ASSERT_EQ(set("A", 10), 0);
    ChangeLog expected;
    for (int i = 0; i < 300; ++i) {
        // Left are the 100 multiples of three and the 33 numbers from 2 to 98 that leave 2, so 133
        // names in the order of definition.
        if (i % 3 == 0 || (i % 3 == 2 && i < 100))
            expected.push_back("R" + std::to_string(i));
    }
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(value("R297"), ExprValue(307));
    EXPECT_EQ(symbol("A")->dependants.size(), expected.size());

    // R1 was removed entirely, so this is a fresh definition, and it joins at the end of A's list
    // instead of its old place after R0.
    define("R1", "A * 2", true);
    EXPECT_EQ(symbol("A")->dependants.back()->name, "R1");
    EXPECT_EQ(symbol("A")->dependants.front()->name, "R0");
}
