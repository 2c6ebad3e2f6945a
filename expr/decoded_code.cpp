#include "expr/decoded_code.h"

#include "expr/builtin_table.h"
#include "expr/builtins_numeric.h"
#include "expr/code_operands.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/numeric_rules.h"
#include "expr/operators.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// A step that reads a number or applies an operator; faults are not.
bool worksOnNumbers(const Instruction& instruction) {
    const uint8_t op = instruction.op;
    if (isNumberBuiltinStep(op))
        return true;
    if (op >= kStepWithInteger)
        return true; // an operator holding its right operand
    if (isBinaryOperator(static_cast<Opcode>(op)))
        return true;
    switch (op) {
    case kOpVariable:
    case kOpBoundValue:
    case kOpInteger:
    case kOpReal:
    case kOpBonus:
    case kOpValueLessBonus:
    case kOpNegate:
    case kOpNot:
    case kOpPlus:
    case kOpConditional:
    case kOpEnd:
        return true;
    default:
        return false;
    }
}

// A step on numbers that calls a function: an operator or a built-in that
// the math library works out, the operator in any of its forms, and reading
// a value without its bonus, which converts the bonus to an integer.
bool numberStepCallsOut(const Instruction& instruction) {
    const uint8_t op = instruction.op;
    if (op == kOpValueLessBonus)
        return true;
    if (isNumberBuiltinStep(op))
        return numberBuiltinCallsMathLibrary(static_cast<NumberBuiltin>(op - kStepNumberBuiltin));
    // The form of a step is the largest base not above it.
    uint8_t form = 0;
    for (uint8_t base :
         {kStepWithInteger, kStepWithReal, kStepWithVariable, kStepVariableWithInteger}) {
        if (op >= base)
            form = base;
    }
    return callsMathLibrary(static_cast<Opcode>(op - form));
}

} // namespace

// One pass over the bytes; the stack depth is followed along the fall-through
// path, and where no path falls through (after an end or a jump) the next
// instruction begins a statement, at depth 0. Jumps are checked against the
// depth at their target afterwards.
class CodeDecoder {
  public:
    CodeDecoder(uint8_t& traits, const uint8_t* code, std::size_t size);
    CodeDecoder(const CodeDecoder&) = delete;
    CodeDecoder& operator=(const CodeDecoder&) = delete;

    void decode();

  private:
    bool decodeOne();
    void decodeBuiltin(int id, int count, Opcode argumentClass);
    void decodeCall(ExprSymbol* function, int count);
    bool foldConstants(uint8_t op);
    bool foldConstant(uint8_t op);
    bool takeOperand(uint8_t op);
    void resolveJumps();
    void fuseVariableReads();

    Instruction& emit(uint8_t op, int depthChange);
    void fault(int error);
    // The instruction, or null when it became a fault.
    Instruction* push(uint8_t op);
    Instruction* pop(uint8_t op, int count, int pushed = 1);

    uint8_t& traits_;
    const uint8_t* code_;
    const std::size_t size_;
    // Built in buffers kept from one decoding to the next and copied out at
    // their final size: most codes are a few instructions, decoded once.
    std::vector<Instruction>& instructions_;
    std::vector<uint32_t>& offsets_; // of each instruction in the bytes
    std::size_t pc_ = 0;
    const uint8_t* operands_ = nullptr;
    int depth_ = 0;
    bool fallsThrough_ = true;
    bool hasJumps_ = false;
};

namespace {

struct DecodeBuffers {
    std::vector<Instruction> instructions;
    std::vector<uint32_t> offsets;
};

DecodeBuffers& decodeBuffers() {
    // Formulas run on the window thread only; an emulated thread-local with
    // a destructor broke exception unwinding in the Windows build.
    static DecodeBuffers buffers;
    return buffers;
}

// What a very long formula made the buffers grow to is not kept.
constexpr std::size_t kKeptBufferInstructions = 1024;

} // namespace

CodeDecoder::CodeDecoder(uint8_t& traits, const uint8_t* code, std::size_t size)
    : traits_(traits), code_(code), size_(size), instructions_(decodeBuffers().instructions),
      offsets_(decodeBuffers().offsets) {
    instructions_.clear();
    offsets_.clear();
}

void CodeDecoder::decode() {
    const std::size_t size = size_;
    while (pc_ < size) {
        uint8_t op = code_[pc_];
        std::size_t length = op <= kMaxTokenKind ? kInstructionLengths[op] : 0;
        operands_ = code_ + pc_ + 1;
        if (op == kOpString) {
            const void* end = std::memchr(operands_, '\0', size - pc_ - 1);
            length =
                end ? static_cast<std::size_t>(static_cast<const uint8_t*>(end) - operands_) + 2
                    : 0;
        }
        if (!fallsThrough_) {
            depth_ = 0;
            fallsThrough_ = true;
        }
        if (length == 0 || length > size - pc_) {
            fault(kErrInternal);
            break;
        }
        if (!decodeOne())
            break;
        pc_ += length;
    }
    if (fallsThrough_) // the code ends without an end instruction
        fault(kErrInternal);
    if (hasJumps_)
        resolveJumps();
    else
        fuseVariableReads();
    if (std::all_of(instructions_.begin(), instructions_.end(), worksOnNumbers)) {
        traits_ |= DecodedCode::kWorksOnNumbers;
        if (std::any_of(instructions_.begin(), instructions_.end(), numberStepCallsOut))
            traits_ |= DecodedCode::kNumbersCallOut;
    }
}

bool CodeDecoder::decodeOne() {
    const uint8_t op = code_[pc_];
    if (isBinaryOperator(static_cast<Opcode>(op))) {
        if (!foldConstants(op) && !takeOperand(op))
            pop(op, 2);
        return true;
    }
    switch (op) {
    case kOpBuiltin1:
        decodeBuiltin(operands_[0], 1, kOpBuiltin1);
        return true;
    case kOpBuiltin2:
        decodeBuiltin(operands_[0], 2, kOpBuiltin2);
        return true;
    case kOpBuiltin3:
        decodeBuiltin(operands_[0], 3, kOpBuiltin3);
        return true;
    case kOpBuiltin4:
        decodeBuiltin(operands_[0], 4, kOpBuiltin4);
        return true;
    case kOpBuiltinCounted:
        decodeBuiltin(operands_[0], operands_[1], kOpBuiltinCounted);
        return true;
    case kOpVariable:
    case kOpArray:
    case kOpValueLessBonus:
    case kOpBonus:
    case kOpBoundValue:
        if (Instruction* read = push(op))
            read->symbol = readSymbolOperand(operands_);
        return true;
    case kOpInteger:
        if (Instruction* constant = push(op))
            constant->number = readInt32Operand(operands_);
        return true;
    case kOpReal:
        if (Instruction* constant = push(op))
            constant->real = readRealOperand(operands_);
        return true;
    case kOpString:
        if (Instruction* constant = push(op)) // its address is known once placed
            constant->number = static_cast<int32_t>(operands_ - code_);
        return true;
    case kOpParameter:
        if (Instruction* parameter = push(op))
            parameter->count = operands_[0];
        return true;
    case kOpLocal:
    case kOpLocalRef:
        if (Instruction* local = push(op))
            local->local = static_cast<int8_t>(operands_[0]);
        return true;
    case kOpDeclareLocals:
        emit(op, 0).local = static_cast<int8_t>(operands_[0]);
        return true;
    case kOpNegate:
    case kOpNot:
        if (!foldConstant(op))
            pop(op, 1);
        return true;
    case kOpPlus:
        emit(op, 0);
        return true;
    case kOpIndex:
        pop(op, 2);
        return true;
    case kOpConditional:
        pop(op, 3);
        return true;
    case kOpAssignLocal:
        pop(op, 2, 0);
        return true;
    case kOpCallFunction:
        decodeCall(readSymbolOperand(operands_), operands_[kSymbolOperandSize]);
        return true;
    case kOpJumpIfFalse:
        hasJumps_ = true;
        if (Instruction* jump = pop(op, 1, 0))
            jump->number = readInt32Operand(operands_);
        return true;
    case kOpJump:
        hasJumps_ = true;
        emit(op, 0).number = readInt32Operand(operands_);
        fallsThrough_ = false;
        return true;
    case kOpEnd:
        if (depth_ != 1)
            fault(kErrIncomplete);
        else
            emit(op, -1);
        fallsThrough_ = false;
        return true;
    default: // a token kind that never appears in code
        fault(kErrInternal);
        return false;
    }
}

namespace {

bool isConstant(const Instruction& instruction) {
    return instruction.op == kOpInteger || instruction.op == kOpReal;
}

ExprValue constantValue(const Instruction& constant) {
    return constant.op == kOpInteger ? ExprValue(constant.number) : ExprValue(constant.real);
}

void setConstant(Instruction& constant, const ExprValue& value) {
    if (value.isInteger()) {
        constant.op = kOpInteger;
        constant.number = value.integer();
    } else {
        constant.op = kOpReal;
        constant.real = value.real();
    }
}

} // namespace

// An operator on numbers pushed just before it is worked out here, by the
// rules that running it would apply: no error can come of it, and a push
// that would overflow the stack has become a fault, not a constant.
bool CodeDecoder::foldConstants(uint8_t op) {
    std::vector<Instruction>& instructions = instructions_;
    std::size_t count = instructions.size();
    if (count < 2 || depth_ < 2 || !isConstant(instructions[count - 2]) ||
        !isConstant(instructions[count - 1]))
        return false;
    ExprValue first = constantValue(instructions[count - 2]);
    ExprValue second = constantValue(instructions[count - 1]);
    applyNumericOperator(static_cast<Opcode>(op), first, second);
    instructions.pop_back();
    offsets_.pop_back();
    setConstant(instructions.back(), first);
    depth_ -= 1;
    return true;
}

bool CodeDecoder::foldConstant(uint8_t op) {
    std::vector<Instruction>& instructions = instructions_;
    if (instructions.empty() || depth_ < 1 || !isConstant(instructions.back()))
        return false;
    ExprValue value = constantValue(instructions.back());
    if (op == kOpNot)
        value.setInteger(!isTrue(value));
    else if (value.isInteger())
        value.setInteger(static_cast<int32_t>(0u - static_cast<uint32_t>(value.integer())));
    else
        value.setReal(-value.real());
    setConstant(instructions.back(), value);
    return true;
}

namespace {

// 1 / divisor when that is exact, as for a power of two; else 0.0.
double exactReciprocal(int32_t divisor) {
    const uint32_t magnitude =
        divisor < 0 ? 0u - static_cast<uint32_t>(divisor) : static_cast<uint32_t>(divisor);
    if (!std::has_single_bit(magnitude))
        return 0.0;
    return 1.0 / static_cast<double>(divisor);
}

} // namespace

// Folds the number or variable pushed just before a binary operator into it:
// one step less, and the operand never passes through the stack.
bool CodeDecoder::takeOperand(uint8_t op) {
    std::vector<Instruction>& instructions = instructions_;
    if (instructions.empty() || depth_ < 2)
        return false;
    Instruction& operand = instructions.back();
    switch (operand.op) {
    case kOpInteger:
        operand.op = static_cast<uint8_t>(kStepWithInteger + op);
        operand.real = op == kOpDivide ? exactReciprocal(operand.number) : 0.0;
        break;
    case kOpReal:
        operand.op = static_cast<uint8_t>(kStepWithReal + op);
        break;
    case kOpVariable:
        operand.op = static_cast<uint8_t>(kStepWithVariable + op);
        break;
    default:
        return false;
    }
    depth_ -= 1;
    return true;
}

void CodeDecoder::decodeCall(ExprSymbol* function, int count) {
    traits_ |= DecodedCode::kReachesOut;
    if (depth_ == kMaxStackDepth)
        return fault(kErrStackOverflow);
    if (depth_ < count)
        return fault(kErrStackUnderflow);
    Instruction& call = emit(kOpCallFunction, 1 - count);
    call.symbol = function;
    call.count = static_cast<uint8_t>(count);
}

// The checks come in the order in which a call made them when it ran.
void CodeDecoder::decodeBuiltin(int id, int count, Opcode argumentClass) {
    const BuiltinEntry* entry = findBuiltinById(id);
    if (!entry || entry->argumentClass != argumentClass)
        return fault(kErrInternal);
    if (depth_ < count)
        return fault(kErrStackUnderflow);
    if (depth_ == kMaxStackDepth && count == 0)
        return fault(kErrStackOverflow);
    BuiltinFunction function = builtinFunctions()[id];
    if (!function)
        return fault(kErrInternal);
    Instruction& call = emit(kOpBuiltin1, 1 - count);
    call.function = function;
    call.count = static_cast<uint8_t>(count);
    // One that can neither fail nor reach out when given numbers; min and
    // max fail without arguments.
    const NumberBuiltin number = numberBuiltinOf(function);
    if (number != NumberBuiltin::kNone && (count > 0 || !choosesArgument(number)))
        call.op = static_cast<uint8_t>(kStepNumberBuiltin + static_cast<uint8_t>(number));
    else
        traits_ |= DecodedCode::kReachesOut;
}

Instruction& CodeDecoder::emit(uint8_t op, int depthChange) {
    offsets_.push_back(static_cast<uint32_t>(pc_));
    Instruction& instruction = instructions_.emplace_back();
    instruction.op = op;
    instruction.depth = static_cast<uint8_t>(depth_);
    depth_ += depthChange;
    return instruction;
}

// A fault ends every path through it.
void CodeDecoder::fault(int error) {
    emit(kStepFault, 0).number = error;
    fallsThrough_ = false;
}

Instruction* CodeDecoder::push(uint8_t op) {
    if (depth_ == kMaxStackDepth) {
        fault(kErrStackOverflow);
        return nullptr;
    }
    return &emit(op, 1);
}

Instruction* CodeDecoder::pop(uint8_t op, int count, int pushed) {
    if (depth_ < count) {
        fault(kErrStackUnderflow);
        return nullptr;
    }
    return &emit(op, pushed - count);
}

// A jump must land on an instruction whose depth is the one it leaves, so
// that the depths decoded hold on every path; any other jump is a fault.
void CodeDecoder::resolveJumps() {
    traits_ |= DecodedCode::kReachesOut; // a jump may ask about an interrupt
    Instruction* instructions = instructions_.data();
    const uint32_t* offsets = offsets_.data();
    const std::size_t count = offsets_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Instruction& jump = instructions[i];
        if (jump.op != kOpJump && jump.op != kOpJumpIfFalse)
            continue;
        int leaves = jump.depth - (jump.op == kOpJumpIfFalse ? 1 : 0);
        const uint32_t* target =
            std::lower_bound(offsets, offsets + count, static_cast<uint32_t>(jump.number));
        bool lands = jump.number >= 0 && target != offsets + count &&
                     *target == static_cast<uint32_t>(jump.number) &&
                     instructions[target - offsets].depth == leaves;
        if (lands) {
            jump.number = static_cast<int32_t>(target - offsets);
        } else {
            jump.op = kStepFault;
            jump.number = kErrInternal;
        }
    }
}

// With no jump to land on it, the operator holding an integer that follows a
// variable read can take the variable in as well.
void CodeDecoder::fuseVariableReads() {
    std::vector<Instruction>& instructions = instructions_;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < instructions.size(); ++i) {
        Instruction instruction = instructions[i];
        if (instruction.op == kOpVariable && i + 1 < instructions.size() &&
            instructions[i + 1].op > kStepWithInteger &&
            instructions[i + 1].op <= kStepWithInteger + kOpMod) {
            const Instruction& operation = instructions[++i];
            instruction.op =
                static_cast<uint8_t>(operation.op - kStepWithInteger + kStepVariableWithInteger);
            instruction.number = operation.number;
        }
        instructions[kept++] = instruction;
    }
    instructions.resize(kept);
}

CodeDecoding::CodeDecoding(const uint8_t* bytes, std::size_t size) {
    CodeDecoder(traits_, bytes, size).decode();
}

CodeDecoding::~CodeDecoding() {
    DecodeBuffers& buffers = decodeBuffers();
    if (buffers.instructions.capacity() > kKeptBufferInstructions) {
        buffers.instructions = std::vector<Instruction>();
        buffers.offsets = std::vector<uint32_t>();
    }
}

std::size_t CodeDecoding::instructionCount() const {
    return decodeBuffers().instructions.size();
}

std::size_t CodeDecoding::textCount() const {
    const std::vector<Instruction>& instructions = decodeBuffers().instructions;
    return static_cast<std::size_t>(
        std::count_if(instructions.begin(), instructions.end(),
                      [](const Instruction& instruction) { return instruction.op == kOpString; }));
}

void CodeDecoding::place(Instruction* to, ExprValue* texts, const uint8_t* bytes) const {
    const std::vector<Instruction>& instructions = decodeBuffers().instructions;
    std::size_t made = 0;
    try {
        for (const Instruction& instruction : instructions)
            if (instruction.op == kOpString) {
                new (texts + made)
                    ExprValue(reinterpret_cast<const char*>(bytes) + instruction.number);
                ++made;
            }
    } catch (...) {
        std::destroy_n(texts, made);
        throw;
    }
    std::copy(instructions.begin(), instructions.end(), to);
    for (std::size_t at = 0; at < instructions.size(); ++at)
        if (to[at].op == kOpString)
            to[at].text = texts++;
}
