#pragma once
// The built-ins that, given numbers, give a number and can neither fail nor
// reach anything beyond their arguments: integer, float, round, dround, ceil,
// sqrt, log, log10, abs, min and max. Their rules on numbers are kept here,
// inline and written for any value type that offers ExprValue's number
// accessors, so that the built-ins and the run on plain number slots apply
// the very same rules.

#include <cmath>
#include <cstdint>

// Each with its name as the enumerator's suffix; the one-argument ones first.
#define VELL_NUMBER_BUILTINS(X)                                                                    \
    X(Integer)                                                                                     \
    X(Float)                                                                                       \
    X(Round)                                                                                       \
    X(Dround)                                                                                      \
    X(Ceil)                                                                                        \
    X(Sqrt)                                                                                        \
    X(Log)                                                                                         \
    X(Log10)                                                                                       \
    X(Abs)                                                                                         \
    X(Min)                                                                                         \
    X(Max)

enum class NumberBuiltin : uint8_t {
#define VELL_NUMBER_BUILTIN_ENUM(name) k##name,
    VELL_NUMBER_BUILTINS(VELL_NUMBER_BUILTIN_ENUM)
#undef VELL_NUMBER_BUILTIN_ENUM
        kNone,
};
constexpr int kNumberBuiltinCount = static_cast<int>(NumberBuiltin::kNone);

// min and max take any count of arguments, the others one.
constexpr bool choosesArgument(NumberBuiltin builtin) {
    return builtin == NumberBuiltin::kMin || builtin == NumberBuiltin::kMax;
}

// Those whose rules call the math library.
constexpr bool numberBuiltinCallsMathLibrary(NumberBuiltin builtin) {
    switch (builtin) {
    case NumberBuiltin::kFloat:
    case NumberBuiltin::kAbs:
    case NumberBuiltin::kMin:
    case NumberBuiltin::kMax:
        return false;
    default:
        return true;
    }
}

namespace number_builtin_rules {

// Results at or above this magnitude stay reals rather than wrap.
constexpr double kIntegerLimit = 2147483647.0;

template <typename Value>
double realOf(const Value& number) {
    return number.isReal() ? number.real() : number.integer();
}

// A whole magnitude with the sign of x, as an integer or as a real.
template <typename Value>
void setSignedWhole(Value& result, double magnitude, double x, bool asInteger) {
    const bool negative = std::signbit(x);
    if (asInteger) {
        const auto whole = static_cast<int32_t>(magnitude);
        result.setInteger(negative ? -whole : whole);
    } else {
        result.setReal(negative ? -magnitude : magnitude);
    }
}

// The rounding built-ins leave integers alone and round the magnitude of a
// real, keeping its sign.
template <typename Value>
[[gnu::always_inline]] inline void roundReal(NumberBuiltin builtin, Value& x) {
    const double real = x.real();
    const double magnitude = std::fabs(real);
    switch (builtin) {
    case NumberBuiltin::kInteger: {
        const bool small = magnitude < kIntegerLimit;
        return setSignedWhole(x, small ? std::trunc(magnitude) : std::floor(magnitude), real,
                              small);
    }
    case NumberBuiltin::kRound: {
        const double m = magnitude + 0.5;
        const bool small = magnitude < kIntegerLimit;
        return setSignedWhole(x, small ? std::trunc(m) : std::floor(m), real, small);
    }
    case NumberBuiltin::kDround: {
        double f = std::floor(magnitude);
        if (magnitude - 0.500001 > f)
            f += 1.0;
        return setSignedWhole(x, f, real, f < kIntegerLimit);
    }
    default: { // ceil
        const double f = std::floor(magnitude);
        // Within a thousandth of a whole number counts as that number.
        const double whole = std::fabs(f - magnitude) < 0.001 ? f : std::ceil(magnitude);
        return setSignedWhole(x, whole, real, whole < kIntegerLimit);
    }
    }
}

} // namespace number_builtin_rules

// Applies a one-argument built-in to x, a number, in place. Always inline:
// where the built-in is known, only its own rule is left.
template <typename Value>
[[gnu::always_inline]] inline void applyNumberBuiltin(NumberBuiltin builtin, Value& x) {
    using namespace number_builtin_rules;
    switch (builtin) {
    case NumberBuiltin::kInteger:
    case NumberBuiltin::kRound:
    case NumberBuiltin::kDround:
    case NumberBuiltin::kCeil:
        if (x.isReal())
            roundReal(builtin, x);
        return;
    case NumberBuiltin::kFloat:
        return x.setReal(realOf(x));
    case NumberBuiltin::kSqrt:
        return x.setReal(std::sqrt(std::fabs(realOf(x))));
    case NumberBuiltin::kLog:
    case NumberBuiltin::kLog10: {
        const double magnitude = std::fabs(realOf(x));
        if (magnitude == 0.0)
            return x.setReal(0.0);
        return x.setReal(builtin == NumberBuiltin::kLog ? std::log(magnitude)
                                                        : std::log10(magnitude));
    }
    case NumberBuiltin::kAbs: {
        if (x.isReal())
            return x.setReal(std::fabs(x.real()));
        // Unsigned, so that the most negative integer wraps rather than overflows.
        auto magnitude = static_cast<uint32_t>(x.integer());
        if (x.integer() < 0)
            magnitude = 0u - magnitude;
        return x.setInteger(static_cast<int32_t>(magnitude));
    }
    default: // min and max choose among their arguments instead
        return;
    }
}

// Whether min (max) holding the argument held takes an earlier argument
// instead: the arguments are gone through from the last, and ties keep the
// later one. Numbers compare by value, whatever their kinds, and a NaN
// compares above everything.
template <typename Value>
[[gnu::always_inline]] inline bool takesEarlierNumber(NumberBuiltin builtin, const Value& held,
                                                      const Value& earlier) {
    using number_builtin_rules::realOf;
    const double a = realOf(held);
    const double b = realOf(earlier);
    const int comparison = a < b ? -1 : (a == b ? 0 : 1);
    return builtin == NumberBuiltin::kMin ? comparison > 0 : comparison < 0;
}
