/*
 * Runs compiled code straight from its bytes on a small stack of values. runExprCode opens a scope
 * and a Run, whose execute loop finds the length of each instruction, moves past it and hands it
 * to step. A negative status from there ends the run, while the end instruction moves the one
 * value left into the result. Calls to user functions come back through runExprCode with a stack
 * of their own, sharing the nesting depth and the running item.
 */
#include "core/expr/interpreter.h"

#include "core/expr/builtin_calls.h"
#include "core/expr/builtin_table.h"
#include "core/expr/code_operands.h"
#include "core/expr/compiler.h"
#include "core/expr/expr_errors.h"
#include "core/expr/numeric_rules.h"
#include "core/expr/opcodes.h"
#include "core/expr/operators.h"
#include "core/messages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

// The item of the innermost run, null when that run was started without one.
ItemRecord* runningItem = nullptr;

namespace {

constexpr int kStackSize = 39;

// Counts the runs now open inside one another, over all tables.
int runDepth = 0;

// The bonus as the integer it is truncated to, clamped like forceInteger.
int32_t truncatedBonus(double bonus) {
    ExprValue value(bonus);
    forceInteger(value);
    return value.integer();
}

// Subtracts as unsigned, where overflow wraps instead of being undefined: 0 less -2147483648 gives
// -2147483648 again.
int32_t wrappingSubtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// One run of one piece of code. Slots below depth_ hold constructed values and those above are raw
// memory, so each change of depth_ goes with constructing or destroying a value. The name, code
// and arguments are borrowed and must outlive the run.
class Run {
  public:
    Run(SymbolTable& table, const std::string& name, const ExprCode& code,
        const ExprValue* arguments, int argumentCount)
        : table_(table), name_(name), code_(code), arguments_(arguments),
          argumentCount_(argumentCount) {}

    // A run that fails midway leaves values on the stack; they are destroyed here.
    ~Run() { std::destroy_n(stack_, depth_); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int execute(ExprValue& result);

  private:
    int step(Opcode op, const uint8_t* operands);
    int push(ExprValue value);
    // Neither this nor top() checks the depth: callers go through require first.
    ExprValue pop() {
        ExprValue value = std::move(stack_[--depth_]);
        std::destroy_at(stack_ + depth_);
        return value;
    }
    ExprValue& top() { return stack_[depth_ - 1]; }
    int require(int count) const;
    int pushCopy(const ExprValue& value);
    int pushVariable(const ExprSymbol* symbol);
    int pushValueLessBonus(const ExprSymbol* symbol);
    int negate();
    int logicalNot();
    int conditional();
    int index();
    int parameter(int number);
    int callFunction(ExprSymbol* function, int count);
    int callBuiltinFunction(Opcode op, int id, int count);
    int declareLocals(int count);
    int readLocal(int index);
    int localReference(int index);
    int assignLocal();
    int jumpIfFalse(int32_t target);
    int jump(int32_t target);

    SymbolTable& table_;
    const std::string& name_;
    const ExprCode& code_;
    // For a user function these are slots on the caller's stack, not copies.
    const ExprValue* arguments_;
    int argumentCount_;
    // The values are constructed as they are pushed: a run of a short formula
    // should not pay for initialising and destroying the whole stack.
    alignas(ExprValue) std::byte storage_[kStackSize * sizeof(ExprValue)];
    ExprValue* stack_ = reinterpret_cast<ExprValue*>(storage_);
    int depth_ = 0;
    std::size_t pc_ = 0;
    std::optional<std::vector<ExprValue>> locals_; // none until declared
};

int Run::execute(ExprValue& result) {
    if (checkUserInterrupt(name_))
        return kErrUserInterrupt;
    for (;;) {
        // Also catches a jump beyond the code, as the jump instructions themselves refuse only
        // negative targets.
        if (pc_ >= code_.size())
            return setExprError(kErrInternal);
        Opcode op = static_cast<Opcode>(code_[pc_]);
        std::size_t length = op <= kMaxTokenKind ? kInstructionLengths[op] : 0;
        const uint8_t* operands = code_.data() + pc_ + 1;
        // A text has no fixed length: it runs to its null. For "ab" the null is 2 bytes in, and 2
        // more for the opcode and the null make 4. Without a null the length stays 0 and the code
        // is refused below.
        if (op == kOpString) {
            const void* end = std::memchr(operands, '\0', code_.size() - pc_ - 1);
            length =
                end ? static_cast<std::size_t>(static_cast<const uint8_t*>(end) - operands) + 2 : 0;
        }
        // With the whole instruction known to lie within the code, step can read operands without
        // checking.
        if (length == 0 || length > code_.size() - pc_)
            return setExprError(kErrInternal);
        // Done before the step, so that a jump can replace the position and other instructions
        // simply go on.
        pc_ += length;
        if (op == kOpEnd) {
            // A complete formula leaves exactly one value; none or several mean that operands and
            // operators did not match.
            if (depth_ != 1)
                return setExprError(kErrIncomplete);
            result = pop();
            // Also clears an error left by an earlier run.
            return setExprError(kExprOk);
        }
        int status = step(op, operands);
        if (status < 0)
            return status;
    }
}

int Run::step(Opcode op, const uint8_t* operands) {
    if (isBinaryOperator(op)) {
        if (int status = require(2); status < 0)
            return status;
        // The result takes the left operand's slot and the right one is dropped. For 7 - 2 the
        // slot of 7 ends up holding 5 and the depth falls by one. Operands not settled here go on
        // to the general operator, and if that fails both stay for the destructor.
        if (applyNumericOperator(op, stack_[depth_ - 2], stack_[depth_ - 1])) {
            std::destroy_at(stack_ + --depth_);
            return kExprOk;
        }
        int status = applyBinaryOperator(op, stack_[depth_ - 2], stack_[depth_ - 1]);
        if (status == kExprOk)
            std::destroy_at(stack_ + --depth_);
        return status;
    }
    // The byte is signed: 255 reads as -1, which the handlers of locals treat as out of range.
    auto localNumber = [operands] { return static_cast<int>(static_cast<int8_t>(operands[0])); };
    switch (op) {
    case kOpBuiltin1:
        return callBuiltinFunction(op, operands[0], 1);
    case kOpBuiltin2:
        return callBuiltinFunction(op, operands[0], 2);
    case kOpBuiltin3:
        return callBuiltinFunction(op, operands[0], 3);
    case kOpBuiltin4:
        return callBuiltinFunction(op, operands[0], 4);
    case kOpBuiltinCounted:
        return callBuiltinFunction(op, operands[0], operands[1]);
    case kOpVariable:
        return pushVariable(readSymbolOperand(operands));
    case kOpInteger:
        return push(ExprValue(readInt32Operand(operands)));
    case kOpReal:
        return push(ExprValue(readRealOperand(operands)));
    case kOpString:
        try {
            return push(ExprValue(std::string(reinterpret_cast<const char*>(operands))));
        } catch (const std::bad_alloc&) {
            showMessage("No memory to duplicate string constant");
            return setExprError(kErrNoMemory);
        }
    case kOpNegate:
        return negate();
    case kOpNot:
        return logicalNot();
    // Unary plus leaves its operand as it is, without turning it into a number.
    case kOpPlus:
        return kExprOk;
    case kOpConditional:
        return conditional();
    case kOpArray:
        return push(ExprValue::arrayRef(readSymbolOperand(operands)));
    case kOpIndex:
        return index();
    case kOpValueLessBonus:
        return pushValueLessBonus(readSymbolOperand(operands));
    case kOpBonus:
        return push(ExprValue(readSymbolOperand(operands)->bonus));
    case kOpParameter:
        return parameter(operands[0]);
    case kOpCallFunction:
        return callFunction(readSymbolOperand(operands), operands[kSymbolOperandSize]);
    case kOpDeclareLocals:
        return declareLocals(localNumber());
    case kOpLocal:
        return readLocal(localNumber());
    case kOpLocalRef:
        return localReference(localNumber());
    case kOpAssignLocal:
        return assignLocal();
    case kOpJumpIfFalse:
        return jumpIfFalse(readInt32Operand(operands));
    case kOpJump:
        return jump(readInt32Operand(operands));
    default:
        return setExprError(kErrInternal);
    }
}

// The depth is raised only after the value is constructed, so the destructor meets no unbuilt
// slot.
int Run::push(ExprValue value) {
    if (depth_ == kStackSize)
        return setExprError(kErrStackOverflow);
    std::construct_at(stack_ + depth_, std::move(value));
    ++depth_;
    return kExprOk;
}

int Run::require(int count) const {
    return depth_ < count ? setExprError(kErrStackUnderflow) : kExprOk;
}

int Run::pushCopy(const ExprValue& value) {
    if (!value.isString()) // numbers and references copy without allocating
        return push(value);
    ExprValue copy;
    if (!copyValue(copy, value))
        return setExprError(kErrNoMemory);
    return push(std::move(copy));
}

// An unset value (integer 0 or real 0.0) reads as the bonus.
int Run::pushVariable(const ExprSymbol* symbol) {
    const ExprValue& value = symbol->value;
    // A string does not count as unset: even "0" is pushed as text and the bonus is not read.
    if ((value.isInteger() && value.integer() == 0) || (value.isReal() && value.real() == 0.0))
        return push(ExprValue(symbol->bonus));
    return pushCopy(value);
}

int Run::pushValueLessBonus(const ExprSymbol* symbol) {
    const ExprValue& value = symbol->value;
    // An integer stays an integer: 5 with a bonus of 2.7 gives 5 - 2 = 3, while a real 5.0 gives
    // 2.3.
    if (value.isInteger())
        return push(ExprValue(wrappingSubtract(value.integer(), truncatedBonus(symbol->bonus))));
    if (value.isReal())
        return push(ExprValue(value.real() - symbol->bonus));
    return push(ExprValue(truncatedBonus(symbol->bonus)));
}

int Run::negate() {
    if (int status = require(1); status < 0)
        return status;
    ExprValue& value = top();
    if (value.isReal()) {
        value = ExprValue(-value.real());
        return kExprOk;
    }
    // Whatever is not a real is negated as an integer.
    forceInteger(value);
    value = ExprValue(wrappingSubtract(0, value.integer()));
    return kExprOk;
}

int Run::logicalNot() {
    if (int status = require(1); status < 0)
        return status;
    top() = ExprValue(int32_t{!isTrue(top())});
    return kExprOk;
}

int Run::conditional() {
    if (int status = require(3); status < 0)
        return status;
    // Condition, then and otherwise were pushed in that order, so they come off in reverse. Both
    // branches have been worked out by now; this only picks one, writing it over the condition.
    ExprValue otherwise = pop();
    ExprValue then = pop();
    top() = isTrue(top()) ? std::move(then) : std::move(otherwise);
    return kExprOk;
}

int Run::index() {
    if (int status = require(2); status < 0)
        return status;
    // The position lies above the array. Both are taken off before the result is pushed, so there
    // is room for it.
    ExprValue position = pop();
    ExprValue array = pop();
    forceInteger(position);
    if (array.kind() != kExprArray)
        return setExprError(kErrWrongTypeForIndex);
    const std::vector<ExprValue>& elements = array.array()->elements;
    // Must come before the clamp, which yields at least 1 and would read an element that is not
    // there.
    if (elements.empty())
        return push(ExprValue());
    // Indexes are clamped into the array, numbered from 1.
    int32_t count = static_cast<int32_t>(elements.size());
    // With 3 elements, position 0 reads the first and position 7 the third.
    int32_t number = std::max(1, std::min(position.integer(), count));
    return pushCopy(elements[number - 1]);
}

int Run::parameter(int number) {
    // Code run without arguments cannot read a parameter at all, whereas a number outside the
    // arguments passed reads as integer 0.
    if (argumentCount_ == 0)
        return setExprError(kErrStackOverflow);
    if (number < 1 || number > argumentCount_)
        return push(ExprValue());
    return pushCopy(arguments_[number - 1]);
}

int Run::callFunction(ExprSymbol* function, int count) {
    // Refused before the function runs, whatever the number of arguments, even though they would
    // free slots for the result.
    if (depth_ == kStackSize)
        return setExprError(kErrStackOverflow);
    // A call must pass every declared parameter itself: whatever else lies
    // on the stack belongs to the surrounding expression.
    if (depth_ < count || count < function->parameterCount)
        return setExprError(kErrStackUnderflow);
    ExprValue result;
    if (!function->code.empty()) {
        // The arguments are read in place, the first one lying deepest. The nested run has its own
        // stack, so they stay put until it returns and may be popped only then. A function without
        // code skips the run and gives integer 0.
        const ExprValue* arguments = count > 0 ? &stack_[depth_ - count] : nullptr;
        int status = runExprCode(table_, function->name, function->code, result, arguments, count,
                                 runningItem);
        if (status < 0)
            return status;
    }
    while (count-- > 0)
        pop();
    return push(std::move(result));
}

int Run::callBuiltinFunction(Opcode op, int id, int count) {
    // Compiled code always calls a built-in with the opcode of its class.
    const BuiltinEntry* entry = findBuiltinById(id);
    if (!entry || entry->argumentClass != op)
        return setExprError(kErrInternal);
    if (int status = require(count); status < 0)
        return status;
    // Arguments free their slots for the result; a call without any needs a free slot from the
    // start.
    if (depth_ == kStackSize && count == 0)
        return setExprError(kErrStackOverflow);
    // The built-in works on the arguments in their stack slots and puts its answer into the call's
    // own result, which is pushed once they are gone. A run without an item falls back on the
    // table's current one.
    BuiltinCall call{table_,
                     stack_ + depth_ - count,
                     count,
                     ExprValue(),
                     runningItem ? runningItem : table_.currentItem,
                     table_.owner};
    if (int status = callBuiltin(id, call); status < 0)
        return status;
    while (count-- > 0)
        pop();
    return push(std::move(call.result));
}

int Run::declareLocals(int count) {
    // Locals can be declared once a run. Declaring 0 of them still differs from declaring none,
    // which makes reading a local an error.
    if (locals_ || count < 0)
        return setExprError(kErrInternal);
    locals_.emplace(static_cast<std::size_t>(count));
    return kExprOk;
}

int Run::readLocal(int index) {
    if (!locals_)
        return setExprError(kErrStackOverflow);
    // Once locals are declared, a number out of range reads as integer 0; assigning to it fails
    // instead.
    if (index < 0 || index >= static_cast<int>(locals_->size()))
        return push(ExprValue());
    return pushCopy((*locals_)[index]);
}

int Run::localReference(int index) {
    if (!locals_)
        return setExprError(kErrStackOverflow);
    // The number is not checked until assignLocal uses the reference.
    return push(ExprValue::localRef(index));
}

int Run::assignLocal() {
    if (int status = require(2); status < 0)
        return status;
    // The value lies above its target. Both are taken off and nothing is pushed, so an assignment
    // leaves the stack as it was before them.
    ExprValue value = pop();
    ExprValue target = pop();
    // The kind is tested first because local() aborts the program on a value of another kind.
    if (target.kind() != kExprLocal || !locals_ || target.local() < 0 ||
        target.local() >= static_cast<int>(locals_->size()))
        return setExprError(kErrInternal);
    (*locals_)[target.local()] = std::move(value);
    return kExprOk;
}

int Run::jumpIfFalse(int32_t target) {
    if (int status = require(1); status < 0)
        return status;
    // Loops are made of jumps, so asking at each jump lets the user stop one that does not end.
    if (checkUserInterrupt(name_))
        return kErrUserInterrupt;
    if (target < 0)
        return setExprError(kErrInternal);
    // The condition comes off the stack on both paths, so they go on at the same depth.
    if (!isTrue(pop()))
        pc_ = static_cast<std::size_t>(target);
    return kExprOk;
}

int Run::jump(int32_t target) {
    if (target < 0)
        return setExprError(kErrInternal);
    // Targets count bytes from the start of the code, not from the jump: 12 goes on at byte 12.
    pc_ = static_cast<std::size_t>(target);
    return checkUserInterrupt(name_) ? kErrUserInterrupt : kExprOk;
}

// Keeps runningItem and the nesting depth right on every way out of a run.
class RunScope {
  public:
    explicit RunScope(ItemRecord* item) : saved_(runningItem) {
        runningItem = item;
        ++runDepth;
    }
    ~RunScope() {
        runningItem = saved_;
        --runDepth;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

  private:
    ItemRecord* saved_;
};

} // namespace

// The result is written only when the run succeeds. Code, name and arguments must stay valid and
// unchanged until it returns.
int runExprCode(SymbolTable& table, const std::string& name, const ExprCode& code,
                ExprValue& result, const ExprValue* arguments, int argumentCount,
                ItemRecord* item) {
    // Each nested run uses native stack as well, so a function that calls itself without end is
    // stopped here with an error. The test comes before the scope, so a refused run changes
    // neither the depth nor the running item.
    if (runDepth >= kMaxRunDepth)
        return setExprError(kErrTooComplicated);
    RunScope scope(item);
    Run run(table, name, code, arguments, argumentCount);
    return run.execute(result);
}

bool checkUserInterrupt(const std::string& name) {
    if (!cancelKeyPressed())
        return false;
    int answer = showMessageCaption(
        nullptr, "User Interrupt", kMessageYesNoCancel,
        "The application was interrupted while evaluating \"%s.\" Do you wish to abort the "
        "evaluation?\r\n\r\nAborting evaluation can cause incorrect character sheet values and "
        "unpredictable behavior.",
        name.c_str());
    // Both No and Cancel let the evaluation go on.
    if (answer != kAnswerYes)
        return false;
    // The error is recorded here with the name, so callers just return the interrupt code.
    setExprError(kErrUserInterrupt, name);
    return true;
}
