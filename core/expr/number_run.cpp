#include "core/expr/number_run.h"

#include "core/expr/decoded_code.h"
#include "core/expr/expr_errors.h"
#include "core/expr/number_builtins.h"
#include "core/expr/numeric_rules.h"
#include "core/expr/operators.h"
#include "core/expr/symbol_reads.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace {

// A stack slot: an integer or a real, with nothing to construct or free. The
// accessors are ExprValue's, so that the numeric rules and symbol reads apply
// to it unchanged.
class NumberSlot {
  public:
    bool isInteger() const { return !isReal_; }
    bool isReal() const { return isReal_; }
    int32_t integer() const { return integer_; }
    double real() const { return real_; }
    void setInteger(int32_t integer) {
        isReal_ = false;
        integer_ = integer;
    }
    void setReal(double real) {
        isReal_ = true;
        real_ = real;
    }
    bool isTrue() const { return isReal_ ? real_ != 0.0 : integer_ != 0; }
    // Both parts, whatever the kind: the one not set holds an earlier value.
    double realPart() const { return real_; }
    int32_t integerPart() const { return integer_; }

    // The integer 0 with every part set, for a slot that a read may leave
    // as it was: compilers cannot tell that the part not set is never read.
    static NumberSlot zero() {
        NumberSlot slot;
        slot.real_ = 0.0;
        slot.setInteger(0);
        return slot;
    }

  private:
    // Apart rather than in a union, so that the value on top of the stack
    // can stay in registers.
    double real_;
    int32_t integer_;
    bool isReal_;
};

NumberSlot integerSlot(int32_t integer) {
    NumberSlot slot;
    slot.setInteger(integer);
    return slot;
}

NumberSlot realSlot(double real) {
    NumberSlot slot;
    slot.setReal(real);
    return slot;
}

// min or max of the count values on top of the stack, the last of them in
// top, which receives the one chosen; what is left below.
[[gnu::always_inline]] inline NumberSlot* chooseNumber(NumberBuiltin builtin, int count,
                                                       NumberSlot* below, NumberSlot& top) {
    NumberSlot held = top;
    for (int earlier = 1; earlier < count; ++earlier)
        if (takesEarlierNumber(builtin, held, below[-earlier]))
            held = below[-earlier];
    top = held;
    return below - (count - 1);
}

// The steps of a run on numbers, numbered as their labels are listed in
// runNumberSteps: one per built-in of number_builtins.h after kEndStep, and
// five per operator after kFirstOperatorStep: operands on the stack, then with an integer, a real
// or a variable as right operand, then a variable with an integer.
enum NumberStep : uint8_t {
    kNotANumberStep,
    kReadVariableStep,
    kPushIntegerStep,
    kPushRealStep,
    kPushBonusStep,
    kPushValueLessBonusStep,
    kNegateStep,
    kNotStep,
    kPlusStep,
    kConditionalStep,
    kEndStep,
#define VELL_NUMBER_BUILTIN_STEP(name) k##name##CallStep,
    VELL_NUMBER_BUILTINS(VELL_NUMBER_BUILTIN_STEP)
#undef VELL_NUMBER_BUILTIN_STEP
        kFirstOperatorStep,
};
static_assert(kFirstOperatorStep == kEndStep + 1 + kNumberBuiltinCount);
constexpr std::size_t kNumberStepCount = kFirstOperatorStep + 5 * std::size(kBinaryOperators);

constexpr std::array<uint8_t, 256> numberStepsByOp() {
    std::array<uint8_t, 256> steps{}; // kNotANumberStep
    steps[kOpVariable] = kReadVariableStep;
    steps[kOpInteger] = kPushIntegerStep;
    steps[kOpReal] = kPushRealStep;
    steps[kOpBonus] = kPushBonusStep;
    steps[kOpValueLessBonus] = kPushValueLessBonusStep;
    steps[kOpNegate] = kNegateStep;
    steps[kOpNot] = kNotStep;
    steps[kOpPlus] = kPlusStep;
    steps[kOpConditional] = kConditionalStep;
    steps[kOpEnd] = kEndStep;
    for (int builtin = 0; builtin < kNumberBuiltinCount; ++builtin)
        steps[kStepNumberBuiltin + builtin] = static_cast<uint8_t>(kEndStep + 1 + builtin);
    uint8_t step = kFirstOperatorStep;
    for (Opcode op : kBinaryOperators) {
        steps[op] = step++;
        steps[kStepWithInteger + op] = step++;
        steps[kStepWithReal + op] = step++;
        steps[kStepWithVariable + op] = step++;
        steps[kStepVariableWithInteger + op] = step++;
    }
    return steps;
}
constexpr std::array<uint8_t, 256> kNumberStepsByOp = numberStepsByOp();

} // namespace

// Each step jumps straight to the next one's label rather than back to a
// switch: one indirect jump per step, which the processor predicts per step.
// The jump goes through a table indexed by the opcode itself, so that a step
// reads no more than its own instruction to find the next label. The value
// on top of the stack is held apart from the rest, so that a step hands it to
// the next in registers.
//
// CallsOut tells whether the steps that call out run here: power, remainder,
// the built-ins that the math library works out and a value without its bonus (see
// ExprCode::numberInstructionsCallOut). Without them the run calls nothing, so it keeps its values
// in registers that no call spoils and saves none on the way in: those steps hand over to the run
// on ExprValues instead, which gives the same result.
template <bool CallsOut>
NumberRunResult runNumberSteps(const Instruction* at) {
    static const void* const kLabelsByStep[] = {&&notANumberStep,
                                                &&readVariableStep,
                                                &&pushIntegerStep,
                                                &&pushRealStep,
                                                &&pushBonusStep,
                                                &&pushValueLessBonusStep,
                                                &&negateStep,
                                                &&notStep,
                                                &&plusStep,
                                                &&conditionalStep,
                                                &&endStep,
#define VELL_NUMBER_BUILTIN_LABEL(name) &&name##CallStep,
                                                VELL_NUMBER_BUILTINS(VELL_NUMBER_BUILTIN_LABEL)
#undef VELL_NUMBER_BUILTIN_LABEL
#define VELL_OPERATOR_LABELS(opcode)                                                               \
    &&opcode##OnStack, &&opcode##WithInteger, &&opcode##WithReal, &&opcode##WithVariable,          \
        &&opcode##VariableWithInteger,
                                                    VELL_BINARY_OPERATORS(VELL_OPERATOR_LABELS)
#undef VELL_OPERATOR_LABELS
    };
    static_assert(std::size(kLabelsByStep) == kNumberStepCount);
    // The compiler works these out from the table above: no code runs to fill it.
#define VELL_LABEL(op) kLabelsByStep[kNumberStepsByOp[op]]
#define VELL_16_LABELS(high)                                                                       \
    VELL_LABEL(high * 16), VELL_LABEL(high * 16 + 1), VELL_LABEL(high * 16 + 2),                   \
        VELL_LABEL(high * 16 + 3), VELL_LABEL(high * 16 + 4), VELL_LABEL(high * 16 + 5),           \
        VELL_LABEL(high * 16 + 6), VELL_LABEL(high * 16 + 7), VELL_LABEL(high * 16 + 8),           \
        VELL_LABEL(high * 16 + 9), VELL_LABEL(high * 16 + 10), VELL_LABEL(high * 16 + 11),         \
        VELL_LABEL(high * 16 + 12), VELL_LABEL(high * 16 + 13), VELL_LABEL(high * 16 + 14),        \
        VELL_LABEL(high * 16 + 15)
    static const void* const kLabels[] = {
        VELL_16_LABELS(0),  VELL_16_LABELS(1),  VELL_16_LABELS(2),  VELL_16_LABELS(3),
        VELL_16_LABELS(4),  VELL_16_LABELS(5),  VELL_16_LABELS(6),  VELL_16_LABELS(7),
        VELL_16_LABELS(8),  VELL_16_LABELS(9),  VELL_16_LABELS(10), VELL_16_LABELS(11),
        VELL_16_LABELS(12), VELL_16_LABELS(13), VELL_16_LABELS(14), VELL_16_LABELS(15),
    };
#undef VELL_16_LABELS
#undef VELL_LABEL
    static_assert(std::size(kLabels) == kNumberStepsByOp.size());

    NumberSlot stack[kMaxStackDepth];    // left unset: a short formula uses a few
    NumberSlot* below = stack;           // one past the value under the top
    NumberSlot top = NumberSlot::zero(); // what the first push stores, never read
#define VELL_NEXT_STEP goto* kLabels[(++at)->op]
    goto* kLabels[at->op];

#define VELL_HANDED_OVER(opcode) (!CallsOut && callsMathLibrary(opcode))
#define VELL_OPERATOR_STEPS(opcode)                                                                \
    opcode##OnStack : {                                                                            \
        if (VELL_HANDED_OVER(opcode))                                                              \
            goto notANumberStep;                                                                   \
        NumberSlot first = *--below;                                                               \
        applyNumericOperator(opcode, first, top);                                                  \
        top = first;                                                                               \
        VELL_NEXT_STEP;                                                                            \
    }                                                                                              \
    opcode##WithInteger : if (VELL_HANDED_OVER(opcode)) goto notANumberStep;                       \
    if (opcode == kOpDivide && at->real != 0.0)                                                    \
        top.setReal((top.isReal() ? top.real() : top.integer()) * at->real);                       \
    else                                                                                           \
        applyNumericOperator(opcode, top, integerSlot(at->number));                                \
    VELL_NEXT_STEP;                                                                                \
    opcode##WithReal : if (VELL_HANDED_OVER(opcode)) goto notANumberStep;                          \
    applyNumericOperator(opcode, top, realSlot(at->real));                                         \
    VELL_NEXT_STEP;                                                                                \
    opcode##WithVariable : {                                                                       \
        NumberSlot operand = NumberSlot::zero();                                                   \
        if (VELL_HANDED_OVER(opcode) || !readNumber(*at->symbol, operand))                         \
            goto notANumberStep;                                                                   \
        applyNumericOperator(opcode, top, operand);                                                \
        VELL_NEXT_STEP;                                                                            \
    }                                                                                              \
    opcode##VariableWithInteger : if (VELL_HANDED_OVER(opcode)) goto notANumberStep;               \
    *below++ = top;                                                                                \
    if (!readNumber(*at->symbol, top))                                                             \
        goto notANumberStep;                                                                       \
    applyNumericOperator(opcode, top, integerSlot(at->number));                                    \
    VELL_NEXT_STEP;
    VELL_BINARY_OPERATORS(VELL_OPERATOR_STEPS)
#undef VELL_OPERATOR_STEPS
#undef VELL_HANDED_OVER

#define VELL_NUMBER_BUILTIN_STEPS(name)                                                            \
    name##CallStep : {                                                                             \
        constexpr NumberBuiltin builtin = NumberBuiltin::k##name;                                  \
        if (!CallsOut && numberBuiltinCallsMathLibrary(builtin))                                   \
            goto notANumberStep;                                                                   \
        if constexpr (choosesArgument(builtin))                                                    \
            below = chooseNumber(builtin, at->count, below, top);                                  \
        else                                                                                       \
            applyNumberBuiltin(builtin, top);                                                      \
        VELL_NEXT_STEP;                                                                            \
    }
    VELL_NUMBER_BUILTINS(VELL_NUMBER_BUILTIN_STEPS)
#undef VELL_NUMBER_BUILTIN_STEPS

readVariableStep:
    *below++ = top;
    if (!readNumber(*at->symbol, top))
        goto notANumberStep;
    VELL_NEXT_STEP;
pushIntegerStep:
    *below++ = top;
    top.setInteger(at->number);
    VELL_NEXT_STEP;
pushRealStep:
    *below++ = top;
    top.setReal(at->real);
    VELL_NEXT_STEP;
pushBonusStep:
    *below++ = top;
    top.setReal(at->symbol->bonus);
    VELL_NEXT_STEP;
pushValueLessBonusStep:
    if (!CallsOut)
        goto notANumberStep;
    *below++ = top;
    readValueLessBonus(*at->symbol, top);
    VELL_NEXT_STEP;
negateStep:
    negateNumber(top);
    VELL_NEXT_STEP;
notStep:
    top.setInteger(!top.isTrue());
    VELL_NEXT_STEP;
plusStep:
    VELL_NEXT_STEP;
conditionalStep:
    if (below[-2].isTrue())
        top = below[-1];
    below -= 2;
    VELL_NEXT_STEP;
#undef VELL_NEXT_STEP
endStep: // both parts are set, whichever the kind: no branch on it
    return {top.realPart(), top.integerPart(),
            top.isReal() ? NumberRunResult::kReal : NumberRunResult::kInteger};
notANumberStep: // nothing done so far is seen outside
    return {0.0, 0, NumberRunResult::kNoNumber};
}

template NumberRunResult runNumberSteps<false>(const Instruction* steps);
template NumberRunResult runNumberSteps<true>(const Instruction* steps);
