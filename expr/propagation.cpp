#include "expr/propagation.h"

#include "core/host.h"
#include "core/memory_prefetch.h"
#include "expr/code_operands.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/interpreter.h"
#include "expr/opcodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr long kEndOfCode = -1;
constexpr long kIllegalInstruction = -2;

bool isReferring(uint8_t opcode) {
    return opcode == kOpVariable || opcode == kOpCallFunction || opcode == kOpArray ||
           opcode == kOpValueLessBonus || opcode == kOpBonus;
}

// The position after the next referring instruction at or after position,
// kEndOfCode when there is none, kIllegalInstruction at a byte that begins
// no instruction (which would stall or derail the walk).
long nextReference(const ExprCode& code, long position, ExprSymbol*& referenced, uint8_t& opcode) {
    referenced = nullptr;
    auto at = static_cast<std::size_t>(position);
    while (at < code.size()) {
        uint8_t op = code[at];
        if (op == 0 || op > kMaxTokenKind)
            return kIllegalInstruction;
        std::size_t length = opcodeLength(&code[at]);
        if (length == 0 || length > code.size() - at)
            return kIllegalInstruction;
        if (isReferring(op)) {
            referenced = readSymbolOperand(&code[at + 1]);
            opcode = op;
            return static_cast<long>(at + length);
        }
        at += length;
    }
    return kEndOfCode;
}

// The symbols the code refers to through the given instructions, in code
// order. Collected before anything runs: a run may give the owner a new code.
template <typename Wanted>
std::vector<ExprSymbol*> referencedSymbols(const ExprCode& code, Wanted wanted) {
    std::vector<ExprSymbol*> found;
    ExprSymbol* referenced = nullptr;
    uint8_t opcode = 0;
    for (long at = 0; (at = nextReference(code, at, referenced, opcode)) >= 0;) {
        if (wanted(opcode))
            found.push_back(referenced);
    }
    return found;
}

bool isAnyReference(uint8_t) {
    return true;
}

// A set of symbols that stays in a small array while it holds a few, as it
// mostly does while a formula is checked, and is hashed beyond that into one
// flat array probed in place: a change that reaches every item of a long
// list visits tens of thousands, and a node for each would cost more in
// allocations and cache misses than the visits themselves.
class SymbolGroup {
  public:
    // Whether the symbol was not in the set yet.
    bool insert(const ExprSymbol* symbol) {
        if (slots_.empty()) {
            for (std::size_t i = 0; i < smallCount_; ++i)
                if (small_[i] == symbol)
                    return false;
            if (smallCount_ < small_.size()) {
                small_[smallCount_++] = symbol;
                return true;
            }
            grow();
        }
        const std::size_t at = slotOf(symbol);
        if (slots_[at] != nullptr)
            return false;
        slots_[at] = symbol;
        if (2 * ++count_ > slots_.size())
            grow();
        return true;
    }
    bool contains(const ExprSymbol* symbol) const {
        if (slots_.empty())
            return std::find(small_.begin(), small_.begin() + smallCount_, symbol) !=
                   small_.begin() + smallCount_;
        return slots_[slotOf(symbol)] != nullptr;
    }

  private:
    // The symbol's slot, or the empty one where it would go.
    std::size_t slotOf(const ExprSymbol* symbol) const {
        const std::size_t mask = slots_.size() - 1;
        const std::uint64_t hash =
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(symbol)) >> 4) *
            0x9E3779B97F4A7C15u;
        for (auto at = static_cast<std::size_t>(hash >> (64 - std::countr_zero(slots_.size())));;
             at = (at + 1) & mask) {
            if (slots_[at] == nullptr || slots_[at] == symbol)
                return at;
        }
    }
    // Moves every symbol into a table twice as large, at most half full.
    void grow() {
        std::vector<const ExprSymbol*> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, 2 * old.size()), nullptr);
        if (old.empty())
            old.assign(small_.begin(), small_.begin() + smallCount_);
        count_ = 0;
        for (const ExprSymbol* symbol : old) {
            if (symbol != nullptr) {
                slots_[slotOf(symbol)] = symbol;
                ++count_;
            }
        }
    }

    std::array<const ExprSymbol*, 8> small_{};
    std::size_t smallCount_ = 0;
    std::vector<const ExprSymbol*> slots_; // a power of two in size when in use
    std::size_t count_ = 0;
};

// The target and every symbol whose code reads it, directly or through
// others: only these can lead a walk back to the target.
SymbolGroup readersOf(const ExprSymbol* target) {
    SymbolGroup readers;
    readers.insert(target);
    if (target->dependants.empty())
        return readers;
    std::vector<const ExprSymbol*> pending{target};
    while (!pending.empty()) {
        const ExprSymbol* symbol = pending.back();
        pending.pop_back();
        for (const ExprSymbol* dependant : symbol->dependants) {
            if (readers.insert(dependant))
                pending.push_back(dependant);
        }
    }
    return readers;
}

// A code being walked for recursion and where the walk stands in it.
struct RecursionFrame {
    const ExprSymbol* owner;
    const ExprCode* code;
    long at;
    bool followed;
};

// Depth first, in code order, with a stack of its own: files decide how long
// a chain of definitions gets. The codes of symbols that cannot reach the
// target are only checked, not followed, so that defining a long chain link
// by link stays linear.
int checkCodeForRecursion(const ExprSymbol* target, const ExprCode& code) {
    // Made when the code turns out to refer to anything: a constant given to
    // a variable that every item reads needs none.
    std::optional<SymbolGroup> readers;
    SymbolGroup walked;
    std::vector<RecursionFrame> frames{{target, &code, 0, true}};
    while (!frames.empty()) {
        RecursionFrame& frame = frames.back();
        ExprSymbol* referenced = nullptr;
        uint8_t opcode = 0;
        long next = nextReference(*frame.code, frame.at, referenced, opcode);
        if (next == kIllegalInstruction) {
            showMessage("Illegal opcode for %s", frame.owner->name.c_str());
            setExprError(kErrInternal, frame.owner->name);
            return -1;
        }
        if (next == kEndOfCode) {
            frames.pop_back();
            continue;
        }
        frame.at = next;
        // Arrays hold constants, and reading one's own bonus is no recursion.
        if (opcode == kOpArray || opcode == kOpBonus)
            continue;
        if (referenced == target) {
            setExprError(kErrRecursive);
            return -1;
        }
        // A shared input is walked once: re-walking it finds nothing new.
        if (frame.followed && walked.insert(referenced)) {
            if (!readers)
                readers = readersOf(target);
            frames.push_back({referenced, &referenced->code, 0, readers->contains(referenced)});
        }
    }
    return 0;
}

void callChangeCallback(ExprSymbol* symbol) {
    if (symbol->callback != nullptr)
        symbol->callback(symbol, symbol->callbackArgument());
}

int failUncomputable(const ExprSymbol* variable) {
    setExprError(kErrSymbolUndefined, variable->name);
    return -1;
}

// A built-in may give this very symbol a new formula while its code runs;
// the run holds the decoded form it started with. Polled: a walk runs one
// formula after another, tens of thousands after a change that every item
// reads. Inline in the walks of the dependants lists: as a call of its own
// it made a walk over 80,000 dependants take twice as long.
[[gnu::always_inline]] inline int runSymbolCode(SymbolTable& table, ExprSymbol* symbol) {
    return runPolledExprCode(table, symbol->name, symbol->code, symbol->value, nullptr, 0,
                             symbol->owningItem());
}

// How far ahead of the walk a long dependants list is fetched: first the
// symbols, then, once those have arrived, their code and the items they
// belong to. Each recomputation reads all three, and in a list that a
// variable every item's cost reads builds they lie scattered over more
// memory than the caches hold; waiting for them one dependant at a time
// would cost more than the recomputations themselves.
constexpr std::size_t kFetchSymbolAhead = 16;
constexpr std::size_t kFetchContentsAhead = 8;
// The item is opaque at this level; a change callback reads fields all over
// a record of a few lines. A fetch never faults, whatever it reaches.
constexpr std::size_t kItemBytesFetched = 256;
// The start of the code: its header and first instructions.
constexpr std::size_t kCodeBytesFetched = 128;

// Marking a symbol stale takes a few instructions: its flags and dependants
// are asked for from further ahead than a recomputation's inputs are.
constexpr std::size_t kFetchMarkedAhead = 64;

// The symbol keeps both on one cache line, mostly.
void prefetchMarkedPart(const ExprSymbol& symbol) {
    prefetchBytesToWrite(&symbol.flags, sizeof symbol.flags);
    prefetchBytes(&symbol.dependants, sizeof symbol.dependants);
}

// Clears the evaluated flag of everything downstream of the symbol. Each
// symbol with dependants is expanded once, so that cycles of "&" references
// end. One without any is cleared as often as it is reached and never enters
// the set: a variable that every item's cost reads reaches tens of thousands
// of such costs, and a set that large misses the cache at every probe.
void invalidateDependants(ExprSymbol* symbol) {
    if (symbol->dependants.empty())
        return;
    SymbolGroup expanded;
    expanded.insert(symbol);
    std::vector<ExprSymbol*> pending(symbol->dependants.begin(), symbol->dependants.end());
    while (!pending.empty()) {
        if (pending.size() > kFetchMarkedAhead)
            prefetchMarkedPart(*pending[pending.size() - 1 - kFetchMarkedAhead]);
        ExprSymbol* dependant = pending.back();
        pending.pop_back();
        if (dependant->dependants.empty()) {
            dependant->flags &= ~kSymbolEvaluated;
            continue;
        }
        if (!expanded.insert(dependant))
            continue;
        dependant->flags &= ~kSymbolEvaluated;
        pending.insert(pending.end(), dependant->dependants.begin(), dependant->dependants.end());
    }
}

bool isCurrent(const ExprSymbol* symbol) {
    return symbol->hasFlag(kSymbolEvaluated | kSymbolConstant);
}

bool isComputedInput(uint8_t opcode) {
    return opcode == kOpVariable || opcode == kOpValueLessBonus || opcode == kOpCallFunction;
}

std::vector<ExprSymbol*> computedInputs(const ExprSymbol* symbol) {
    return referencedSymbols(symbol->code, isComputedInput);
}

bool needsRecomputing(const ExprSymbol* input) {
    return !isCurrent(input) && (input->kind == kSymbolFunction || input->kind == kSymbolVariable);
}

// Whether a variable or function the symbol reads is out of date; mostly
// none is, and finding so takes no allocation.
bool readsStaleInput(const ExprSymbol* symbol) {
    ExprSymbol* referenced = nullptr;
    uint8_t opcode = 0;
    for (long at = 0; (at = nextReference(symbol->code, at, referenced, opcode)) >= 0;) {
        if (isComputedInput(opcode) && needsRecomputing(referenced))
            return true;
    }
    return false;
}

// A symbol whose stale inputs are being brought up to date, and the next
// of them to look at.
struct PrerequisiteFrame {
    ExprSymbol* symbol;
    std::vector<ExprSymbol*> inputs;
    std::size_t next;
};

// Recomputes every stale variable the dependant reads before the dependant
// itself, whatever the order of the dependants lists, inputs before what
// reads them. The variables read by the bodies of the functions it calls
// count as read too. Each is computed once, and the walk keeps a stack of
// its own: files decide how deep the inputs go.
int evaluatePrerequisites(SymbolTable& table, ExprSymbol* dependant) {
    if (!readsStaleInput(dependant))
        return 0;
    SymbolGroup reached;
    reached.insert(dependant);
    std::vector<PrerequisiteFrame> frames;
    frames.push_back({dependant, computedInputs(dependant), 0});
    while (!frames.empty()) {
        PrerequisiteFrame& frame = frames.back();
        if (frame.next == frame.inputs.size()) {
            ExprSymbol* input = frame.symbol;
            frames.pop_back();
            if (frames.empty() || input->kind != kSymbolVariable)
                continue;
            if (input->code.empty())
                return failUncomputable(input);
            if (runSymbolCode(table, input) != 0)
                return -1;
            // Not marked evaluated: the main walk must still reach it and
            // carry the change on to its other dependants.
            callChangeCallback(input);
            continue;
        }
        ExprSymbol* input = frame.inputs[frame.next++];
        if (!needsRecomputing(input))
            continue;
        if (reached.insert(input))
            frames.push_back({input, computedInputs(input), 0});
    }
    return 0;
}

// Brings the dependant up to date and marks it so.
int recomputeDependant(SymbolTable& table, ExprSymbol* dependant) {
    if (evaluatePrerequisites(table, dependant) < 0)
        return -1;
    if (dependant->kind == kSymbolVariable) {
        if (dependant->code.empty())
            return failUncomputable(dependant);
        if (runSymbolCode(table, dependant) != 0)
            return -1;
        callChangeCallback(dependant);
    }
    dependant->flags |= kSymbolEvaluated;
    return 0;
}

// Where the walk of a dependants list goes on after the entry it handled:
// callbacks may have added or removed entries meanwhile.
std::size_t positionAfter(std::span<ExprSymbol* const> list, std::size_t at,
                          const ExprSymbol* handled) {
    if (at < list.size() && list[at] == handled)
        return at + 1;
    auto found = std::find(list.begin(), list.end(), handled);
    return found == list.end() ? at : static_cast<std::size_t>(found - list.begin()) + 1;
}

void fetchAheadOf(std::span<ExprSymbol* const> dependants, std::size_t at) {
    if (at + kFetchSymbolAhead < dependants.size() && dependants[at + kFetchSymbolAhead])
        prefetchBytes(dependants[at + kFetchSymbolAhead], sizeof(ExprSymbol));
    if (at + kFetchContentsAhead >= dependants.size())
        return;
    if (const ExprSymbol* soon = dependants[at + kFetchContentsAhead]) {
        if (!soon->code.empty())
            prefetchBytes(soon->code.data(), kCodeBytesFetched);
        if (const void* item = soon->owningItem())
            prefetchBytes(item, kItemBytesFetched);
    }
}

// A symbol whose dependants are being recomputed and the entry of its list
// the walk stands at.
struct DependantsFrame {
    ExprSymbol* symbol;
    std::size_t at;
};

// Depth first: each recomputed dependant has its own dependants recomputed
// before the walk moves on to the next entry of the list it came from. The
// stack is our own: files decide how long a chain of dependants gets.
int reevaluateDependants(SymbolTable& table, ExprSymbol* symbol) {
    if (symbol->dependants.empty())
        return 0;
    std::vector<DependantsFrame> frames{{symbol, 0}};
    while (!frames.empty()) {
        DependantsFrame& frame = frames.back();
        const std::span<ExprSymbol* const> dependants = frame.symbol->dependants.slots();
        if (frame.at >= dependants.size()) {
            ExprSymbol* finished = frame.symbol;
            frames.pop_back();
            if (!frames.empty()) {
                DependantsFrame& parent = frames.back();
                parent.at = positionAfter(parent.symbol->dependants.slots(), parent.at, finished);
            }
            continue;
        }
        fetchAheadOf(dependants, frame.at);
        ExprSymbol* dependant = dependants[frame.at];
        if (dependant == nullptr) {
            ++frame.at;
            continue;
        }
        if (isCurrent(dependant)) {
            frame.at = positionAfter(dependants, frame.at, dependant);
            continue;
        }
        if (recomputeDependant(table, dependant) < 0)
            return -1;
        frames.push_back({dependant, 0});
    }
    return 0;
}

} // namespace

int registerDependencies(ExprSymbol* symbol, const ExprCode& code) {
    try {
        // Every caller has removed the symbol's old entries first, so only
        // the code's own repeats need folding: searching the lists instead
        // would make a symbol read by every item cost square time.
        std::vector<ExprSymbol*> referenced = referencedSymbols(code, isAnyReference);
        std::sort(referenced.begin(), referenced.end());
        referenced.erase(std::unique(referenced.begin(), referenced.end()), referenced.end());
        for (ExprSymbol* input : referenced) {
            if (input != symbol)
                input->dependants.add(symbol);
        }
    } catch (const std::bad_alloc&) {
        setExprError(kErrNoMemory);
        return -1;
    }
    return 0;
}

// Taking a reader off a list changes no code, so the walk needs no copy of
// what it finds: deleting many items spares an allocation a symbol. It goes
// through the public reader: one more call of nextReference here made the
// compiler stop inlining it into reevaluateDependants, which every edit runs.
void removeDependencies(ExprSymbol* symbol) {
    ExprSymbol* referenced = nullptr;
    for (long at = 0; (at = nextSymbolReference(symbol, at, referenced)) >= 0;)
        referenced->dependants.remove(symbol);
}

int checkRecursion(ExprSymbol* symbol, const ExprCode& code) {
    return checkCodeForRecursion(symbol, code);
}

long nextSymbolReference(const ExprSymbol* symbol, long position, ExprSymbol*& referenced) {
    referenced = nullptr;
    if (symbol == nullptr || position < 0 || symbol->code.empty())
        return -1;
    uint8_t opcode = 0;
    long next = nextReference(symbol->code, position, referenced, opcode);
    if (next < 0) {
        referenced = nullptr;
        return -1;
    }
    return next;
}

int recomputeDependants(SymbolTable& table, ExprSymbol* symbol) {
    symbol->flags |= kSymbolEvaluated;
    invalidateDependants(symbol);
    const RecomputationHooks* hooks = table.recomputationHooks;
    const bool begun = hooks != nullptr && !symbol->dependants.empty() && hooks->begin();
    const int result = reevaluateDependants(table, symbol);
    if (!begun)
        return result;
    if (result == 0) {
        hooks->end();
        return 0;
    }
    // What the owner recomputes at the end must not hide why the walk failed.
    const int error = lastExprError();
    const std::string name = lastExprErrorName();
    hooks->end();
    setExprError(error, name);
    return result;
}

int symbolChanged(SymbolTable& table, ExprSymbol* symbol) {
    if (symbol->reentryCount > 2)
        return 0;
    ++symbol->reentryCount;
    if (symbol->callback != nullptr && !symbol->hasFlag(kSymbolInCallback)) {
        symbol->flags |= kSymbolInCallback;
        symbol->callback(symbol, symbol->callbackArgument());
        symbol->flags &= ~kSymbolInCallback;
    }
    int result = recomputeDependants(table, symbol);
    --symbol->reentryCount;
    return result < 0 ? -1 : 0;
}

int setVariableFormula(SymbolTable& table, ExprSymbol* variable, const std::string& text) {
    if (variable == nullptr || variable->kind != kSymbolVariable)
        return -1;
    ExprCode code;
    bool constant = false;
    if (compileExpression(&table, text, code, {}, constant) < 0)
        return -1;
    if (checkRecursion(variable, code) < 0)
        return -1;
    if (runPolledExprCode(table, variable->name, code, variable->value, nullptr, 0,
                          variable->owningItem()) != 0)
        return -1;

    removeDependencies(variable);
    if (constant) {
        variable->code.clear();
        variable->flags |= kSymbolConstant;
    } else {
        variable->code = std::move(code);
        variable->flags &= ~kSymbolConstant;
        if (registerDependencies(variable, variable->code) < 0)
            return -1;
    }
    if (symbolChanged(table, variable) < 0)
        return -1;
    variable->flags &= ~kSymbolPlaceholder;
    return 0;
}

int setVariableValue(SymbolTable& table, ExprSymbol* variable, const ExprValue& value) {
    if (variable == nullptr || variable->kind != kSymbolVariable)
        return -1;
    variable->value = value;
    // A plain value that no formula and no callback reads: nothing to tell.
    // Scripts set such values on every pass of a loop.
    if (variable->code.empty() && variable->callback == nullptr && variable->reentryCount <= 2 &&
        variable->dependants.empty()) {
        variable->flags |= kSymbolEvaluated | kSymbolConstant;
        return 0;
    }
    if (!variable->code.empty()) {
        removeDependencies(variable);
        variable->code.clear();
    }
    if (symbolChanged(table, variable) < 0)
        return -1;
    variable->flags |= kSymbolConstant;
    return 0;
}

int setSymbolBonus(SymbolTable& table, ExprSymbol* symbol, double bonus) {
    if (symbol == nullptr)
        return -1;
    symbol->bonus = bonus;
    symbol->flags |= kSymbolHasBonus;
    // Only a variable's formula computes a value; a function's body needs
    // arguments and an array's code computes nothing.
    if (symbol->kind == kSymbolVariable && !symbol->code.empty() &&
        runSymbolCode(table, symbol) != 0)
        return -1;
    return symbolChanged(table, symbol);
}
