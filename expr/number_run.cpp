#include "expr/number_run.h"

#include "expr/decoded_code.h"
#include "expr/expr_errors.h"
#include "expr/number_builtins.h"
#include "expr/numeric_rules.h"
#include "expr/operators.h"
#include "expr/symbol_reads.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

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

// The steps of an operator whose right operand the instruction holds, for
// the run step by step and the runs of whole shapes alike, so that both give
// the same result. Those that read a variable give false when it holds no
// number.
template <Opcode op>
[[gnu::always_inline]] inline void applyWithInteger(NumberSlot& top, const Instruction& step) {
    if (op == kOpDivide && step.real != 0.0)
        top.setReal((top.isReal() ? top.real() : top.integer()) * step.real);
    else
        applyNumericOperator(op, top, integerSlot(step.number));
}

template <Opcode op>
[[gnu::always_inline]] inline void applyWithReal(NumberSlot& top, const Instruction& step) {
    applyNumericOperator(op, top, realSlot(step.real));
}

template <Opcode op>
[[gnu::always_inline]] inline bool applyWithVariable(NumberSlot& top, const Instruction& step) {
    NumberSlot operand = NumberSlot::zero();
    if (!readNumber(*step.symbol, operand))
        return false;
    applyNumericOperator(op, top, operand);
    return true;
}

// Reads the variable into top and applies the operator with the integer.
template <Opcode op>
[[gnu::always_inline]] inline bool readVariableWithInteger(NumberSlot& top,
                                                           const Instruction& step) {
    if (!readNumber(*step.symbol, top))
        return false;
    applyNumericOperator(op, top, integerSlot(step.number));
    return true;
}

// Both parts of the slot are set, whichever the kind: no branch on it.
[[gnu::always_inline]] inline NumberRunResult numberResult(const NumberSlot& top) {
    return {top.isReal() ? ExprValue::realBits(top.realPart())
                         : ExprValue::integerBits(top.integerPart()),
            top.isReal() ? kExprReal : kExprInteger};
}

constexpr NumberRunResult kNoNumberResult{0, NumberRunResult::kNoNumber};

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
    kReadBoundValueStep,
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
    steps[kOpBoundValue] = kReadBoundValueStep;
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
                                                &&readBoundValueStep,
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
    applyWithInteger<opcode>(top, *at);                                                            \
    VELL_NEXT_STEP;                                                                                \
    opcode##WithReal : if (VELL_HANDED_OVER(opcode)) goto notANumberStep;                          \
    applyWithReal<opcode>(top, *at);                                                               \
    VELL_NEXT_STEP;                                                                                \
    opcode##WithVariable : if (VELL_HANDED_OVER(opcode) ||                                         \
                               !applyWithVariable<opcode>(top, *at)) goto notANumberStep;          \
    VELL_NEXT_STEP;                                                                                \
    opcode##VariableWithInteger : if (VELL_HANDED_OVER(opcode)) goto notANumberStep;               \
    *below++ = top;                                                                                \
    if (!readVariableWithInteger<opcode>(top, *at))                                                \
        goto notANumberStep;                                                                       \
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
readBoundValueStep: // the holder's value as it is, without the bonus rule of a variable
    *below++ = top;
    if (at->symbol->value.isInteger())
        top.setInteger(at->symbol->value.integer());
    else if (at->symbol->value.isReal())
        top.setReal(at->symbol->value.real());
    else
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
endStep:
    return numberResult(top);
notANumberStep: // nothing done so far is seen outside
    return kNoNumberResult;
}

// The shapes that run as one step: a variable read with an operator and an
// integer, a real or another variable, then nothing more or an operator and
// an integer or a real. Only the operators that call nothing take part.
enum class FusedStart : uint8_t { kVariableWithInteger, kVariableWithReal, kVariableWithVariable };
enum class FusedThen : uint8_t { kNothing, kWithInteger, kWithReal };
constexpr std::size_t kFusedStartCount = 3;
constexpr Opcode kFusedOperators[] = {kOpAdd, kOpSubtract, kOpMultiply, kOpDivide};
constexpr std::size_t kFusedOperatorCount = std::size(kFusedOperators);
constexpr std::size_t kFusedThenCount = 1 + 2 * kFusedOperatorCount;
constexpr std::size_t kFusedRunCount = kFusedStartCount * kFusedOperatorCount * kFusedThenCount;
constexpr std::uint8_t kFirstFusedRun = kStepByStepCallingOutRun + 1;
static_assert(kNumberRunCount == kFirstFusedRun + kFusedRunCount);

// The same steps as runNumberSteps takes for the shape, one after the other.
template <FusedStart start, Opcode op, FusedThen then, Opcode thenOp>
NumberRunResult runFusedShape(const Instruction* at) {
    NumberSlot top = NumberSlot::zero();
    if constexpr (start == FusedStart::kVariableWithInteger) {
        if (!readVariableWithInteger<op>(top, *at))
            return kNoNumberResult;
        at += 1;
    } else {
        if (!readNumber(*at->symbol, top))
            return kNoNumberResult;
        if constexpr (start == FusedStart::kVariableWithReal)
            applyWithReal<op>(top, at[1]);
        else if (!applyWithVariable<op>(top, at[1]))
            return kNoNumberResult;
        at += 2;
    }
    if constexpr (then == FusedThen::kWithInteger)
        applyWithInteger<thenOp>(top, *at);
    else if constexpr (then == FusedThen::kWithReal)
        applyWithReal<thenOp>(top, *at);
    return numberResult(top);
}

// The runs of the shapes, numbered by start, operator, then what follows:
// nothing, or an operator with an integer, or with a real.
template <std::size_t fused>
constexpr NumberRun fusedRun() {
    constexpr auto start = static_cast<FusedStart>(fused / (kFusedOperatorCount * kFusedThenCount));
    constexpr Opcode op = kFusedOperators[fused / kFusedThenCount % kFusedOperatorCount];
    constexpr std::size_t next = fused % kFusedThenCount;
    constexpr FusedThen then = next == 0                     ? FusedThen::kNothing
                               : next <= kFusedOperatorCount ? FusedThen::kWithInteger
                                                             : FusedThen::kWithReal;
    constexpr Opcode thenOp =
        next == 0 ? kOpEnd : kFusedOperators[(next - 1) % kFusedOperatorCount];
    return &runFusedShape<start, op, then, thenOp>;
}

// The run for code that does not work on numbers alone, or is not decoded.
NumberRunResult handOver(const Instruction*) {
    return kNoNumberResult;
}

template <std::size_t... fused>
constexpr std::array<NumberRun, kNumberRunCount> numberRuns(std::index_sequence<fused...>) {
    return {&handOver, &runNumberSteps<false>, &runNumberSteps<true>, fusedRun<fused>()...};
}

// The place in kFusedOperators of the operator of a step numbered from
// first (kStepWithInteger and the like), or -1.
int fusedOperatorOf(uint8_t op, uint8_t first) {
    for (std::size_t at = 0; at < kFusedOperatorCount; ++at)
        if (op == first + kFusedOperators[at])
            return static_cast<int>(at);
    return -1;
}

// The place among what may follow a shape's start of the step, or -1. A
// division by a power of two multiplies by its reciprocal, as a
// multiplication by that real does.
int fusedThenOf(const Instruction& step) {
    if (step.op == kOpEnd)
        return 0;
    if (step.op == kStepWithInteger + kOpDivide && step.real != 0.0)
        return 1 + static_cast<int>(kFusedOperatorCount) + fusedOperatorOf(kOpMultiply, 0);
    if (const int op = fusedOperatorOf(step.op, kStepWithInteger); op >= 0)
        return 1 + op;
    if (const int op = fusedOperatorOf(step.op, kStepWithReal); op >= 0)
        return 1 + static_cast<int>(kFusedOperatorCount) + op;
    return -1;
}

} // namespace

constinit const std::array<NumberRun, kNumberRunCount> kNumberRuns =
    numberRuns(std::make_index_sequence<kFusedRunCount>());

// Number code ends in kOpEnd, so a step that is not it has one after it.
std::uint8_t chooseNumberRun(const Instruction* steps, bool callsOut) {
    const std::uint8_t stepByStep = callsOut ? kStepByStepCallingOutRun : kStepByStepRun;
    FusedStart start = FusedStart::kVariableWithInteger;
    int op = fusedOperatorOf(steps[0].op, kStepVariableWithInteger);
    const Instruction* then = steps + 1;
    if (op < 0) {
        if (steps[0].op != kOpVariable)
            return stepByStep;
        start = FusedStart::kVariableWithReal;
        op = fusedOperatorOf(steps[1].op, kStepWithReal);
        if (op < 0) {
            start = FusedStart::kVariableWithVariable;
            op = fusedOperatorOf(steps[1].op, kStepWithVariable);
        }
        if (op < 0)
            return stepByStep;
        then = steps + 2;
    }
    const int next = fusedThenOf(*then);
    if (next < 0 || (next > 0 && then[1].op != kOpEnd))
        return stepByStep;
    const std::size_t fused =
        (static_cast<std::size_t>(start) * kFusedOperatorCount + static_cast<std::size_t>(op)) *
            kFusedThenCount +
        static_cast<std::size_t>(next);
    return static_cast<std::uint8_t>(kFirstFusedRun + fused);
}
