/*
 * Evaluates the numeric calls of formulas, along with choosing among arguments, rolling dice and
 * evaluating a text as a formula. The one-argument functions share applyToNumber, which converts
 * the argument, lets applyNumberBuiltin change it in place and moves it into the result. Functions
 * with a variable number of arguments check the count themselves before they touch an argument.
 * numberBuiltinOf goes the other way, from a function pointer back to the operation behind it.
 */
#include "expr/builtins_numeric.h"

#include "core/dice_expression.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// A one-argument built-in of number_builtins.h: anything else than a number
// becomes one first, as the built-in converts it.
template <NumberBuiltin builtin>
int applyToNumber(BuiltinCall& call) {
    ExprValue& x = call.arguments[0];
    // Integers and reals keep their kind here. Other values become an integer for the integer and
    // abs operations and a real for the rest.
    if (!x.isInteger() && !x.isReal()) {
        if (builtin == NumberBuiltin::kInteger || builtin == NumberBuiltin::kAbs)
            forceInteger(x);
        else
            forceDouble(x);
    }
    applyNumberBuiltin(builtin, x);
    call.result = std::move(x);
    return kExprOk;
}

// The names of these thin wrappers matter: the macro in numberBuiltinOf puts "builtin" and "k"
// before the same word to pair a function with its operation.
int builtinInteger(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kInteger>(call);
}

int builtinFloat(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kFloat>(call);
}

int builtinAbs(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kAbs>(call);
}

int builtinRound(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kRound>(call);
}

int builtinDround(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kDround>(call);
}

int builtinCeil(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kCeil>(call);
}

int builtinSqrt(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kSqrt>(call);
}

int builtinLog(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kLog>(call);
}

int builtinLog10(BuiltinCall& call) {
    return applyToNumber<NumberBuiltin::kLog10>(call);
}

// Gives 1 to n, so 6 gives 1 to 6. Zero is caught first because a remainder by zero is undefined;
// it gives 1 without drawing a number.
int builtinRand(BuiltinCall& call) {
    forceInteger(call.arguments[0]);
    int32_t n = call.arguments[0].integer();
    // The remainder takes the sign of the (non-negative) random number, so a
    // negative n gives 1 to |n| as well.
    call.result = ExprValue(n == 0 ? 1 : randomNumber() % n + 1);
    return kExprOk;
}

// Has two forms: three numbers give the value of rollDiceKeepBest, a single roll text gives the
// text that rollDiceExpression builds. Any other count of arguments is refused.
int builtinRolldice(BuiltinCall& call) {
    if (call.argumentCount == 3) {
        for (int i = 0; i < 3; ++i)
            forceInteger(call.arguments[i]);
        int32_t dice = call.arguments[1].integer();
        // Checked before rolling, so that a formula cannot ask for an endless number of dice.
        if (dice > kMaxDiceRolled)
            return kErrNumberTooLarge;
        call.result = ExprValue(rollDiceKeepBest(call.arguments[0].integer(), dice,
                                                 call.arguments[2].integer(), 0, nullptr));
        return kExprOk;
    }
    if (call.argumentCount != 1)
        return kErrStackUnderflow;
    if (!forceString(call.arguments[0]))
        return kErrWrongTypeForIndex;
    std::string text;
    // A refused roll text has shown its message; what it built is the result.
    rollDiceExpression(call.arguments[0].string(), text, nullptr);
    call.result = ExprValue(std::move(text));
    return kExprOk;
}

// Goes backwards from the last argument; the candidate gives way when
// keepArgument says so, so ties keep the later argument.
template <typename KeepArgument>
int chooseArgument(BuiltinCall& call, KeepArgument keepArgument) {
    if (call.argumentCount < 1)
        return kErrStackUnderflow;
    // Starting at the last argument means a single argument is its own answer. For min(3, 1, 2)
    // the candidate is 2, gives way to 1 because 2 compares greater, and 1 then stays against 3.
    int best = call.argumentCount - 1;
    for (int i = best - 1; i >= 0; --i)
        if (keepArgument(compareValues(call.arguments[best], call.arguments[i])))
            best = i;
    // Moved only after the last comparison, since the move may empty the argument.
    call.result = std::move(call.arguments[best]);
    return kExprOk;
}

int builtinMin(BuiltinCall& call) {
    return chooseArgument(call, [](int comparison) { return comparison > 0; });
}

int builtinMax(BuiltinCall& call) {
    return chooseArgument(call, [](int comparison) { return comparison < 0; });
}

int builtinQindex(BuiltinCall& call) {
    if (call.argumentCount < 2)
        return kErrStackUnderflow;
    forceInteger(call.arguments[0]);
    int32_t k = call.arguments[0].integer();
    int32_t n = call.argumentCount - 1;
    // An index out of range is pulled to the nearest end. As the index itself is argument 0, k
    // needs no adjustment: with the index 5 and two choices, n is 2 and the second choice is
    // given; an index of 0 gives the first.
    k = k < 1 ? 1 : k > n ? n : k;
    call.result = std::move(call.arguments[k]);
    return kExprOk;
}

int builtinEval(BuiltinCall& call) {
    ExprValue& text = call.arguments[0];
    // Only a text is evaluated; any other value is its own result.
    if (!text.isString()) {
        call.result = text;
        return kExprOk;
    }
    ExprValue value;
    // The text runs against the caller's table, so it works with the same variables. The value is
    // held locally until parsing succeeds, and on failure the recorded error becomes this call's
    // code.
    if (parseExp(&call.table, text.string(), value) < 0)
        return lastExprError();
    call.result = std::move(value);
    return kExprOk;
}

} // namespace

// Compares the pointer with each listed function in turn; the macro expands to a chain of ifs, and
// a function that is not in the list falls through to kNone.
NumberBuiltin numberBuiltinOf(BuiltinFunction function) {
#define VELL_NUMBER_BUILTIN_OF(name)                                                               \
    if (function == builtin##name)                                                                 \
        return NumberBuiltin::k##name;
    VELL_NUMBER_BUILTINS(VELL_NUMBER_BUILTIN_OF)
#undef VELL_NUMBER_BUILTIN_OF
    return NumberBuiltin::kNone;
}

// The slots are not contiguous: 9 to 12 and 16 to 18, for instance, are not set here.
void addNumericBuiltins(BuiltinFunctionTable& table) {
    table[0] = builtinInteger;
    table[1] = builtinFloat;
    table[2] = builtinRound;
    table[3] = builtinMin;
    table[4] = builtinMax;
    table[5] = builtinCeil;
    table[6] = builtinRand;
    table[7] = builtinDround;
    table[8] = builtinRolldice;
    table[13] = builtinSqrt;
    table[14] = builtinLog;
    table[15] = builtinLog10;
    table[19] = builtinQindex;
    table[22] = builtinAbs;
    table[23] = builtinEval;
}
