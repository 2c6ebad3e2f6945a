/*
 * Runs the decoded code of a formula on a stack of values. runGeneralCode admits the run, notes
 * its item in runningItem and hands the instructions to Run, whose execute loop works through them
 * until an end step or an error. Calls to the language's own functions go back through runExprCode
 * with arguments that stay on the caller's stack, while built-ins get a call record pointing at
 * theirs. Failures travel up as negative codes, with the details in the program-wide error state.
 */
#include "expr/interpreter.h"

#include "core/host.h"
#include "expr/decoded_code.h"
#include "expr/expr_errors.h"
#include "expr/number_run.h"
#include "expr/numeric_rules.h"
#include "expr/operators.h"
#include "expr/symbol_reads.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

// The item of the general run in progress. RunScope sets and restores it, nested runs of functions
// inherit it, and while it is null built-ins get the table's current item instead.
ItemRecord* runningItem = nullptr;

namespace {

// Gives the same answer as isTrue but settles integers without a call.
bool isTrueFast(const ExprValue& value) {
    return value.isInteger() ? value.integer() != 0 : isTrue(value);
}

// The result replaces first. Numbers settle inline with the operator known;
// texts and references take the general path.
template <Opcode op>
[[gnu::always_inline]] inline int applyOperator(ExprValue& first, ExprValue& second) {
    // True means that the result already stands in first and the general operator must not run.
    if (applyNumericOperator(op, first, second))
        return kExprOk;
    return applyBinaryOperator(op, first, second);
}

// Runs decoded code. The decoder has settled every stack bound, so the
// instructions below take their operands from the stack unchecked.
class Run {
  public:
    // The arguments are borrowed, not copied, so they must stay in place until the run ends.
    Run(SymbolTable& table, std::string_view name, const ExprValue* arguments, int argumentCount)
        : table_(table), name_(name), arguments_(arguments), argumentCount_(argumentCount) {}

    // Destroys whatever is still on the stack, which is how steps that fail may return without
    // popping their operands.
    ~Run() { std::destroy(stack(), top_); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int execute(const Instruction* code, ExprValue& result);

  private:
    ExprValue* stack() { return reinterpret_cast<ExprValue*>(storage_); }
    template <typename... Value>
    void push(Value&&... value) {
        // Without a value this constructs integer 0, which pushVariable and pushValueLessBonus
        // then overwrite in place.
        std::construct_at(top_++, std::forward<Value>(value)...);
    }
    // Popping has to run the destructor, because a text on the stack holds a share in a counted
    // block.
    void drop(int count) {
        while (count-- > 0)
            std::destroy_at(--top_);
    }
    void pushVariable(const ExprSymbol* symbol);
    void pushValueLessBonus(const ExprSymbol* symbol);
    void negate();
    void conditional();
    int index();
    int parameter(int number);
    int callFunction(ExprSymbol* function, int count);
    int callBuiltin(BuiltinFunction function, int count);
    int declareLocals(int count);
    int readLocal(int index);
    int localReference(int index);
    int assignLocal();

    SymbolTable& table_;
    std::string_view name_;
    // For a function call these are slots on the stack of the calling Run.
    const ExprValue* arguments_;
    int argumentCount_;
    // The values are constructed as they are pushed: a run of a short formula
    // should not pay for initialising and destroying the whole stack.
    alignas(ExprValue) std::byte storage_[kMaxStackDepth * sizeof(ExprValue)];
    // Initialised from storage_, so it has to be declared after it.
    ExprValue* top_ = stack();                     // one past the top value
    std::optional<std::vector<ExprValue>> locals_; // none until declared
};

// Steps either continue directly or leave a status that is checked below the switch; a negative
// one ends the run with result untouched. Next is advanced before the step is carried out, so a
// jump only has to overwrite it.
int Run::execute(const Instruction* code, ExprValue& result) {
    for (const Instruction* next = code;;) {
        const Instruction* at = next++;
        int status = kExprOk;
        switch (at->op) {
        case kStepFault:
            return setExprError(at->number);
// The operator frees its right operand: no destructor is left to run.
#define VELL_BINARY_CASE(opcode)                                                                   \
    case opcode:                                                                                   \
        if (int status = applyOperator<opcode>(top_[-2], top_[-1]); status < 0)                    \
            return status;                                                                         \
        --top_;                                                                                    \
        continue;                                                                                  \
    case kStepWithInteger + opcode: {                                                              \
        ExprValue constant(at->number);                                                            \
        if (int status = applyOperator<opcode>(top_[-1], constant); status < 0)                    \
            return status;                                                                         \
        continue;                                                                                  \
    }                                                                                              \
    case kStepWithReal + opcode: {                                                                 \
        ExprValue constant(at->real);                                                              \
        if (int status = applyOperator<opcode>(top_[-1], constant); status < 0)                    \
            return status;                                                                         \
        continue;                                                                                  \
    }                                                                                              \
    case kStepWithVariable + opcode:                                                               \
        pushVariable(at->symbol);                                                                  \
        if (int status = applyOperator<opcode>(top_[-2], top_[-1]); status < 0)                    \
            return status;                                                                         \
        --top_;                                                                                    \
        continue;                                                                                  \
    case kStepVariableWithInteger + opcode: {                                                      \
        pushVariable(at->symbol);                                                                  \
        ExprValue constant(at->number);                                                            \
        if (int status = applyOperator<opcode>(top_[-1], constant); status < 0)                    \
            return status;                                                                         \
        continue;                                                                                  \
    }
            // Each operator gets five cases: both operands on the stack, or operands fused into
            // the step as an integer, a real, a variable, or a variable with an integer. With 5 on
            // top, the fused integer form for adding 3 turns that slot into 8 and leaves the depth
            // alone. In the forms that take the right operand from the stack, top_ moves down only
            // after success, so after a failure the destructor still covers both operands.
            VELL_BINARY_OPERATORS(VELL_BINARY_CASE)
#undef VELL_BINARY_CASE
        case kOpBuiltin1:
#define VELL_NUMBER_BUILTIN_CASE(name)                                                             \
    case kStepNumberBuiltin + static_cast<uint8_t>(NumberBuiltin::k##name):
            // In this loop the number built-ins share the ordinary call of kOpBuiltin1, so they
            // take the same path for errors and results.
            VELL_NUMBER_BUILTINS(VELL_NUMBER_BUILTIN_CASE)
#undef VELL_NUMBER_BUILTIN_CASE
            status = callBuiltin(at->function, at->count);
            break;
        case kOpVariable:
            pushVariable(at->symbol);
            break;
        case kOpInteger:
            push(at->number);
            break;
        case kOpReal:
            push(at->real);
            break;
        case kOpString:
            push(*at->text);
            break;
        case kOpNegate:
            negate();
            break;
        case kOpNot:
            top_[-1].setInteger(!isTrueFast(top_[-1]));
            break;
        // The operand stays as it is: a text is not turned into a number.
        case kOpPlus:
            break;
        case kOpConditional:
            conditional();
            break;
        case kOpBoundValue:
            // Takes the stored value directly, without the readNumber attempt that pushVariable
            // makes.
            push(at->symbol->value);
            break;
        case kOpArray:
            // Pushes a reference to the symbol; the elements are not copied.
            push(ExprValue::arrayRef(at->symbol));
            break;
        case kOpIndex:
            status = index();
            break;
        case kOpValueLessBonus:
            pushValueLessBonus(at->symbol);
            break;
        case kOpBonus:
            push(at->symbol->bonus);
            break;
        case kOpParameter:
            status = parameter(at->count);
            break;
        case kOpCallFunction:
            status = callFunction(at->symbol, at->count);
            break;
        case kOpDeclareLocals:
            status = declareLocals(at->local);
            break;
        case kOpLocal:
            status = readLocal(at->local);
            break;
        case kOpLocalRef:
            status = localReference(at->local);
            break;
        case kOpAssignLocal:
            status = assignLocal();
            break;
        // The condition is read before it is popped. Polling at both kinds of jump lets the user
        // break a loop, since going back to an earlier step takes a jump.
        case kOpJumpIfFalse: {
            bool holds = isTrueFast(top_[-1]);
            drop(1);
            if (checkUserInterrupt(name_))
                return kErrUserInterrupt;
            // Targets count from the start of the code, not from the jump itself.
            if (!holds)
                next = code + at->number;
            break;
        }
        case kOpJump:
            next = code + at->number;
            if (checkUserInterrupt(name_))
                return kErrUserInterrupt;
            break;
        case kOpEnd:
            // The result is moved out, so a text changes hands without touching its count. The
            // error state is cleared here, at the only successful way out.
            result = std::move(top_[-1]);
            drop(1);
            clearExprError();
            return kExprOk;
        default:
            return setExprError(kErrInternal);
        }
        if (status < 0)
            return status;
    }
}

void Run::pushVariable(const ExprSymbol* symbol) {
    push();
    // A number is read straight into the new slot; when readNumber declines, the stored value is
    // copied.
    if (!readNumber(*symbol, top_[-1]))
        top_[-1] = symbol->value;
}

void Run::pushValueLessBonus(const ExprSymbol* symbol) {
    push();
    readValueLessBonus(*symbol, top_[-1]);
}

void Run::negate() {
    ExprValue& value = top_[-1];
    // A real stays real, anything else becomes an integer first: the text "2.5" is passed on as 2,
    // and an array reference as 0. negateNumber therefore sees only numbers.
    if (!value.isReal())
        forceInteger(value);
    negateNumber(value);
}

// Both alternatives have been computed by the time this runs; it merely picks one. The chosen
// value moves into the condition's slot, and the two slots above are dropped.
void Run::conditional() {
    ExprValue& condition = top_[-3];
    condition = std::move(isTrueFast(condition) ? top_[-2] : top_[-1]);
    drop(2);
}

int Run::index() {
    ExprValue& array = top_[-2];
    ExprValue& position = top_[-1];
    forceInteger(position);
    if (array.kind() != kExprArray)
        return setExprError(kErrWrongTypeForIndex);
    const std::vector<ExprValue>& elements = array.array()->elements;
    // Read before the drop, which destroys the slot that position refers to. The elements belong
    // to the array's symbol and outlive it.
    int32_t wanted = position.integer();
    drop(2);
    // An empty array has to be handled first, because the clamp below yields at least 1 and would
    // read past the end.
    if (elements.empty()) {
        push(int32_t{0});
        return kExprOk;
    }
    // Indexes are clamped into the array, numbered from 1.
    int32_t count = static_cast<int32_t>(elements.size());
    // With 5 elements, index 0 reads the first and index 9 the fifth.
    int32_t number = std::max(1, std::min(wanted, count));
    push(elements[number - 1]);
    return kExprOk;
}

// Parameters are numbered from 1. With two arguments, parameter 3 reads as 0, but in a run without
// arguments asking for a parameter is an error.
int Run::parameter(int number) {
    if (argumentCount_ == 0)
        return setExprError(kErrStackOverflow);
    if (number < 1 || number > argumentCount_) {
        push(int32_t{0});
        return kExprOk;
    }
    push(arguments_[number - 1]);
    return kExprOk;
}

int Run::callFunction(ExprSymbol* function, int count) {
    // A call must pass every declared parameter itself: whatever else lies
    // on the stack belongs to the surrounding expression.
    if (count < function->parameterCount)
        return setExprError(kErrStackUnderflow);
    // Stays integer 0 when the function has no code, and that is then the value of the call.
    ExprValue result;
    if (!function->code.empty()) {
        // The topmost count slots, first argument lowest. The nested run reads them where they
        // lie, so they may be dropped only after it returns.
        const ExprValue* arguments = count > 0 ? top_ - count : nullptr;
        int status = runExprCode(table_, function->name, function->code, result, arguments, count,
                                 runningItem);
        // The nested run has already set the error, so only the code is passed up.
        if (status < 0)
            return status;
    }
    drop(count);
    push(std::move(result));
    return kExprOk;
}

// The built-in sees its arguments in place on the stack and writes to a separate result that
// starts as integer 0. The arguments are therefore dropped before the result is pushed into the
// first free slot.
int Run::callBuiltin(BuiltinFunction function, int count) {
    BuiltinCall call{table_,
                     top_ - count,
                     count,
                     ExprValue(),
                     runningItem ? runningItem : table_.currentItem,
                     table_.owner};
    int status;
    // Every built-in builds texts and arrays; running out of memory in any of
    // them fails the evaluation alike.
    try {
        status = function(call);
    } catch (const std::bad_alloc&) {
        status = kErrNoMemory;
    }
    // A built-in that evaluates formulas takes their failure as a result; an
    // evaluation given up under it must stop all the same.
    if (status >= 0 && evaluationGivenUp())
        status = kErrTooComplicated;
    if (status < 0)
        return setExprError(status);
    drop(count);
    push(std::move(call.result));
    return kExprOk;
}

int Run::declareLocals(int count) {
    // Locals can be declared once in a run; a second declaration or a negative count is an
    // internal error. The new locals all start as integer 0.
    if (locals_ || count < 0)
        return setExprError(kErrInternal);
    locals_.emplace(static_cast<std::size_t>(count));
    return kExprOk;
}

// Reading is lenient where assignLocal is strict: an index out of range gives 0 here and an
// internal error there. Without a declaration, reading fails as well.
int Run::readLocal(int index) {
    if (!locals_)
        return setExprError(kErrStackOverflow);
    if (index < 0 || index >= static_cast<int>(locals_->size())) {
        push(int32_t{0});
        return kExprOk;
    }
    push((*locals_)[index]);
    return kExprOk;
}

// The index is not checked here; assignLocal does that before it writes through the reference.
int Run::localReference(int index) {
    if (!locals_)
        return setExprError(kErrStackOverflow);
    push(ExprValue::localRef(index));
    return kExprOk;
}

// Expects the reference below the value: with a reference to local 2 under a 7, local 2 becomes 7.
// Both slots are popped and nothing is pushed, so an assignment leaves no value behind.
int Run::assignLocal() {
    ExprValue& target = top_[-2];
    // The kind has to be tested first, because local() aborts on a value of another kind.
    if (target.kind() != kExprLocal || !locals_ || target.local() < 0 ||
        target.local() >= static_cast<int>(locals_->size()))
        return setExprError(kErrInternal);
    (*locals_)[target.local()] = std::move(top_[-1]);
    drop(2);
    return kExprOk;
}

// Keeps runningItem and the nesting depth right on every way out of a run
// that enterGeneralRun admitted.
class RunScope {
  public:
    // Create it only after enterGeneralRun has returned true, because the destructor gives that
    // admission back through leaveGeneralRun.
    explicit RunScope(ItemRecord* item) : saved_(runningItem) { runningItem = item; }
    ~RunScope() {
        runningItem = saved_;
        leaveGeneralRun();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

  private:
    ItemRecord* saved_;
};

} // namespace

// Kept out of line, so that runs on numbers pay nothing for its frame.
[[gnu::noinline]] int runGeneralCode(SymbolTable& table, std::string_view name,
                                     const ExprCode& code, ExprValue& result,
                                     const ExprValue* arguments, int argumentCount,
                                     ItemRecord* item, InterruptPoll poll) {
    // Polled before the run is admitted, so giving up here leaves no nesting depth to undo.
    if (poll == InterruptPoll::kAtStart && checkUserInterrupt(name))
        return kErrUserInterrupt;
    if (!enterGeneralRun())
        return setExprError(kErrTooComplicated);
    RunScope scope(item);
    const DecodedCode decoded = code.decoded();
    // Run contains the whole value stack, so nested function calls each take kMaxStackDepth times
    // 16 bytes of the native stack.
    Run run(table, name, arguments, argumentCount);
    if (!decoded.reachesOut())
        return run.execute(decoded.instructions(), result);
    // Held for the run: the code may be changed or dropped while it runs.
    const ExprCode held = code;
    // The instructions are taken from the held copy, not from the decoded code fetched above, so
    // that the loop reads what this frame keeps alive.
    return run.execute(held.decoded().instructions(), result);
}

// True means that the evaluation must stop, and the error is then already set with the name.
// Without the cancel key, or with an answer other than Yes, the evaluation goes on.
bool askAboutInterrupt(std::string_view name) {
    if (!askForCancelKey())
        return false;
    int answer = showMessageCaption(
        nullptr, "User Interrupt", kMessageYesNoCancel,
        "The application was interrupted while evaluating \"%s.\" Do you wish to abort the "
        "evaluation?\r\n\r\nAborting evaluation can cause incorrect character sheet values and "
        "unpredictable behavior.",
        std::string(name).c_str());
    if (answer != kAnswerYes)
        return false;
    setExprError(kErrUserInterrupt, name);
    return true;
}
