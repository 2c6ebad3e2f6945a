#pragma once
// The form in which compiled code runs. Decoding reads every instruction once
// into a fixed-size record (operands read, a built-in's function bound, jump
// targets turned into instruction numbers, operators on constants worked out)
// and follows the stack depth before each, so that a run checks no bounds.
// An instruction that would fail on its stack, and malformed code, decode to
// a fault carrying the error that running the bytes gives, in its place: a
// run fails where and as it always did, and never reads beyond the stack or
// the code. A jump into an instruction, or to one that expects the stack at
// another depth, is such a fault too.

#include "expr/builtin_calls.h"
#include "expr/expr_code.h"
#include "expr/number_builtins.h"
#include "expr/opcodes.h"
#include "expr/operators.h"
#include "expr/symbol_table.h"

#include <cstddef>
#include <cstdint>

// The most values a run holds on its stack.
constexpr int kMaxStackDepth = 39;

// The operation of a decoded instruction: the opcode of the byte code, or
// this for a fault. Every built-in call decodes to kOpBuiltin1.
constexpr uint8_t kStepFault = 0;

// A binary operator whose right operand is the number or variable pushed just
// before it decodes to one of these plus its opcode, holding the operand. In
// code without jumps, a variable read followed by an operator holding an
// integer becomes one step too, holding both.
constexpr uint8_t kStepWithInteger = 64;          // in number
constexpr uint8_t kStepWithReal = 106;            // in real
constexpr uint8_t kStepWithVariable = 148;        // in symbol
constexpr uint8_t kStepVariableWithInteger = 190; // in symbol and number
constexpr bool binaryOperatorsEndAt(int last) {
    for (int op = last + 1; op <= kMaxTokenKind; ++op)
        if (isBinaryOperator(static_cast<Opcode>(op)))
            return false;
    return true;
}
static_assert(binaryOperatorsEndAt(kOpMod) && kStepWithInteger > kMaxTokenKind &&
              kStepWithReal > kStepWithInteger + kOpMod &&
              kStepWithVariable > kStepWithReal + kOpMod &&
              kStepVariableWithInteger > kStepWithVariable + kOpMod &&
              kStepVariableWithInteger + kOpMod <= UINT8_MAX);

// A call of a built-in that works on numbers alone (number_builtins.h)
// decodes to this plus its NumberBuiltin, still holding its function and
// count: the run on numbers applies its rules, the run on ExprValues calls it.
constexpr uint8_t kStepNumberBuiltin = 232;
static_assert(kStepNumberBuiltin > kStepVariableWithInteger + kOpMod &&
              kStepNumberBuiltin + kNumberBuiltinCount - 1 <= UINT8_MAX);

constexpr bool isNumberBuiltinStep(uint8_t op) {
    return op >= kStepNumberBuiltin && op < kStepNumberBuiltin + kNumberBuiltinCount;
}

// Operators whose rules call the math library.
constexpr bool callsMathLibrary(Opcode op) {
    return op == kOpPower || op == kOpMod;
}

struct Instruction {
    uint8_t op;
    uint8_t count;  // arguments of a call; number of a parameter
    int8_t local;   // number of a local; count of declared locals
    uint8_t depth;  // of the stack before the instruction
    int32_t number; // integer constant; jump target; a fault's error; a text's offset
    union {
        // Also, in a division by the integer in number, that integer's
        // reciprocal when it is exact (a power of two), else 0.0: the run on
        // numbers multiplies by it, which gives the same real sooner.
        double real;
        ExprSymbol* symbol;    // variables, bonuses, arrays, user functions
        const ExprValue* text; // made once, in the code's block: a run pushes a copy sharing it
        BuiltinFunction function;
    };
};

// One decoding of some bytes. The instructions are made in buffers kept from
// one decoding to the next, then placed where they will live, beside a copy
// of the bytes and the text constants made from them.
class CodeDecoding {
  public:
    CodeDecoding(const uint8_t* bytes, std::size_t size);
    ~CodeDecoding();
    CodeDecoding(const CodeDecoding&) = delete;
    CodeDecoding& operator=(const CodeDecoding&) = delete;

    std::size_t instructionCount() const;
    std::size_t textCount() const;
    // DecodedCode's traits of the instructions.
    uint8_t traits() const { return traits_; }
    // Makes the text constants in `texts` from `bytes`, a copy of the bytes
    // decoded, and copies the instructions to `to`; both have room for them.
    // When making a text fails, those made are destroyed and the failure
    // passed on.
    void place(Instruction* to, ExprValue* texts, const uint8_t* bytes) const;

  private:
    uint8_t traits_ = 0;
};
