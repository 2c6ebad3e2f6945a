#include "core/expr/builtins_numeric.h"

#include "core/dice_expression.h"
#include "core/expr/expr_errors.h"
#include "core/expr/expr_eval.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Results at or above this magnitude stay reals rather than wrap.
constexpr double kIntegerLimit = 2147483647.0;

// A whole magnitude with the sign of x, as an integer or as a real.
ExprValue signedWhole(double magnitude, double x, bool asInteger) {
    bool negative = std::signbit(x);
    if (asInteger) {
        auto whole = static_cast<int32_t>(magnitude);
        return ExprValue(negative ? -whole : whole);
    }
    return ExprValue(negative ? -magnitude : magnitude);
}

// A string (or any other non-number) becomes a real first.
double realArgument(ExprValue& value) {
    if (!value.isReal())
        forceDouble(value);
    return value.real();
}

int builtinInteger(BuiltinCall& call) {
    ExprValue& x = call.arguments[0];
    if (x.isReal()) {
        double magnitude = std::fabs(x.real());
        bool small = magnitude < kIntegerLimit;
        call.result =
            signedWhole(small ? std::trunc(magnitude) : std::floor(magnitude), x.real(), small);
        return kExprOk;
    }
    forceInteger(x);
    call.result = x;
    return kExprOk;
}

int builtinFloat(BuiltinCall& call) {
    forceDouble(call.arguments[0]);
    call.result = call.arguments[0];
    return kExprOk;
}

int builtinAbs(BuiltinCall& call) {
    ExprValue& x = call.arguments[0];
    if (x.isReal()) {
        call.result = ExprValue(std::fabs(x.real()));
        return kExprOk;
    }
    forceInteger(x);
    // Unsigned, so that the most negative integer wraps rather than overflows.
    auto magnitude = static_cast<uint32_t>(x.integer());
    if (x.integer() < 0)
        magnitude = 0u - magnitude;
    call.result = ExprValue(static_cast<int32_t>(magnitude));
    return kExprOk;
}

// The rounding built-ins leave integers alone and round the magnitude of
// anything else, keeping the sign; roundMagnitude gives the whole number and
// whether it still fits an integer.
template <typename RoundMagnitude>
int roundKeepingSign(BuiltinCall& call, RoundMagnitude roundMagnitude) {
    ExprValue& x = call.arguments[0];
    if (x.isInteger()) {
        call.result = x;
        return kExprOk;
    }
    double real = realArgument(x);
    auto [whole, asInteger] = roundMagnitude(std::fabs(real));
    call.result = signedWhole(whole, real, asInteger);
    return kExprOk;
}

int builtinRound(BuiltinCall& call) {
    return roundKeepingSign(call, [](double magnitude) {
        double m = magnitude + 0.5;
        bool small = magnitude < kIntegerLimit;
        return std::pair(small ? std::trunc(m) : std::floor(m), small);
    });
}

int builtinDround(BuiltinCall& call) {
    return roundKeepingSign(call, [](double magnitude) {
        double f = std::floor(magnitude);
        if (magnitude - 0.500001 > f)
            f += 1.0;
        return std::pair(f, f < kIntegerLimit);
    });
}

int builtinCeil(BuiltinCall& call) {
    return roundKeepingSign(call, [](double magnitude) {
        double f = std::floor(magnitude);
        // Within a thousandth of a whole number counts as that number.
        double whole = std::fabs(f - magnitude) < 0.001 ? f : std::ceil(magnitude);
        return std::pair(whole, whole < kIntegerLimit);
    });
}

int builtinSqrt(BuiltinCall& call) {
    call.result = ExprValue(std::sqrt(std::fabs(realArgument(call.arguments[0]))));
    return kExprOk;
}

int builtinLog(BuiltinCall& call) {
    double magnitude = std::fabs(realArgument(call.arguments[0]));
    call.result = ExprValue(magnitude == 0.0 ? 0.0 : std::log(magnitude));
    return kExprOk;
}

int builtinLog10(BuiltinCall& call) {
    double magnitude = std::fabs(realArgument(call.arguments[0]));
    call.result = ExprValue(magnitude == 0.0 ? 0.0 : std::log10(magnitude));
    return kExprOk;
}

int builtinRand(BuiltinCall& call) {
    forceInteger(call.arguments[0]);
    int32_t n = call.arguments[0].integer();
    // The remainder takes the sign of the (non-negative) random number, so a
    // negative n gives 1 to |n| as well.
    call.result = ExprValue(n == 0 ? 1 : randomNumber() % n + 1);
    return kExprOk;
}

int builtinRolldice(BuiltinCall& call) {
    if (call.argumentCount == 3) {
        for (int i = 0; i < 3; ++i)
            forceInteger(call.arguments[i]);
        int32_t dice = call.arguments[1].integer();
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
    int best = call.argumentCount - 1;
    for (int i = best - 1; i >= 0; --i)
        if (keepArgument(compareValues(call.arguments[best], call.arguments[i])))
            best = i;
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
    k = k < 1 ? 1 : k > n ? n : k;
    call.result = std::move(call.arguments[k]);
    return kExprOk;
}

int builtinEval(BuiltinCall& call) {
    ExprValue& text = call.arguments[0];
    if (!text.isString()) {
        call.result = text;
        return kExprOk;
    }
    ExprValue value;
    if (parseExp(&call.table, text.string(), value) < 0)
        return lastExprError();
    call.result = std::move(value);
    return kExprOk;
}

} // namespace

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
