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

#include "core/expr/builtin_calls.h"
#include "core/expr/opcodes.h"
#include "core/expr/operators.h"
#include "core/expr/symbol_table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

struct Instruction {
    uint8_t op;
    uint8_t count;  // arguments of a call; number of a parameter
    int8_t local;   // number of a local; count of declared locals
    uint8_t depth;  // of the stack before the instruction
    int32_t number; // integer constant; jump target; a fault's error
    union {
        double real;
        ExprSymbol* symbol;    // variables, bonuses, arrays, user functions
        const ExprValue* text; // held by the decoded code
        BuiltinFunction function;
    };
};

class DecodedCode {
  public:
    DecodedCode(const uint8_t* bytes, std::size_t size);
    DecodedCode(const DecodedCode&) = delete;
    DecodedCode& operator=(const DecodedCode&) = delete;

    const Instruction* instructions() const { return spilled_ ? spilled_.get() : held_; }
    // Whether running it reaches code beyond the formula (built-ins, user
    // functions, the interrupt prompt), which may change or drop the formula.
    bool reachesOut() const { return reachesOut_; }
    // Whether it only reads variables, bonuses and numbers and applies
    // operators to them: then no step of it can fail while its values are
    // numbers.
    bool worksOnNumbers() const { return worksOnNumbers_; }

  private:
    friend class CodeDecoder;

    // An item's formula decodes to a few instructions, held in place so that
    // the decoded form is one block; longer code spills to one of its own.
    static constexpr std::size_t kHeldInstructions = 3;
    Instruction held_[kHeldInstructions];
    std::unique_ptr<Instruction[]> spilled_;
    // The text constants, made once: a run pushes a copy that shares the text.
    std::unique_ptr<ExprValue[]> texts_;
    bool reachesOut_ = false;
    bool worksOnNumbers_ = false;
};
