#include "scripts/script_expressions.h"

#include "expr/builtin_variables.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/interpreter.h"
#include "expr/symbol_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

// What a kept text holds of its names: outside the unnamed namespace, since
// ScriptExpressions::Compiled, which the header names, holds them.
namespace script_expression_names {

// What the compiler makes of a name.
enum class NameKind : std::uint8_t {
    kValue,  // a value the compiler would take in as a constant: read from a holder
    kSymbol, // a symbol of the table (or none: a procedure's own name)
    kOther,  // anything a holder cannot stand for: the text is compiled each time
};

struct BoundName {
    std::string name;
    NameKind kind = NameKind::kSymbol;
    // kSymbol: the symbol the name found, and what the code took from it.
    const ExprSymbol* symbol = nullptr;
    std::uint8_t symbolKind = 0;
    std::uint16_t parameterCount = 0;
    std::unique_ptr<ExprSymbol> holder; // kValue, unless direct
    // kValue: the running call's parameter or local that gave the value.
    const ExprSymbol* local = nullptr;
    // kValue: the code reads local itself rather than a holder, so that a
    // call's parameters are not copied before every run. Such code stands
    // only while no symbol of the call's table has come or gone.
    bool direct = false;

    ExprSymbol* read() const { return direct ? const_cast<ExprSymbol*>(local) : holder.get(); }
};

} // namespace script_expression_names

using namespace script_expression_names;

namespace {

// A run evaluates the texts of its script, whose size is bounded, but a
// script can make endless distinct texts with "$" references: this bounds
// what a run keeps all the same.
constexpr std::size_t kMostTexts = 1024;
constexpr std::size_t kLongestText = 1024;

bool isHeldKind(const ExprValue& value) {
    return value.kind() == kExprInteger || value.kind() == kExprReal || value.kind() == kExprString;
}

// A text constant in code ends at its first NUL.
void cutAtNul(ExprValue& value) {
    if (value.isString()) {
        const std::string& text = value.string();
        const std::size_t length = std::strlen(text.c_str());
        if (length < text.size())
            value = ExprValue(text.substr(0, length));
    }
}

// The name without the "~" or "&" that asks for its value less its bonus or
// its bonus alone.
std::string_view symbolPart(const std::string& name) {
    if (!name.empty() && (name[0] == '~' || name[0] == '&'))
        return std::string_view(name).substr(1);
    return name;
}

// The name as the compiler would take it now, in its order: the resolver
// (a running subroutine's parameters and locals), "@" names, the table's
// symbols. The value of a kValue name goes to value.
NameKind nameKindNow(SymbolTable& table, const std::string& name, ExprValue& value) {
    if (table.nameResolver && table.nameResolver(name, value)) {
        if (!isHeldKind(value))
            return NameKind::kOther;
        cutAtNul(value);
        return NameKind::kValue;
    }
    if (!name.empty() && name[0] == '@' && table.owner != nullptr) {
        if (getBuiltinVariable(table.owner, name.substr(1), value) != 1)
            value = ExprValue(int32_t{0});
        if (!isHeldKind(value))
            return NameKind::kOther;
        cutAtNul(value);
        return NameKind::kValue;
    }
    return NameKind::kSymbol;
}

// Whether code may read the parameter or local itself: a number, or a text
// that a constant of code would hold whole (one ends at its first NUL).
bool readsWhereItLives(const ExprSymbol& local) {
    const ExprValue& value = local.value;
    if (local.kind != kSymbolVariable)
        return false;
    if (value.isInteger() || value.isReal())
        return true;
    return value.isString() && std::strlen(value.string().c_str()) == value.string().size();
}

// The value a kept name's parameter or local holds, as the resolver gives it.
bool localValue(const ExprSymbol& local, ExprValue& value) {
    if (getVariableValue(&local, value) != 0 || !isHeldKind(value))
        return false;
    cutAtNul(value);
    return true;
}

const ExprSymbol* symbolNamed(const SymbolTable& table, const std::string& name) {
    return findSymbol(table, std::string(symbolPart(name)));
}

bool symbolUnchanged(const SymbolTable& table, const BoundName& bound) {
    const ExprSymbol* symbol = symbolNamed(table, bound.name);
    if (symbol != bound.symbol)
        return false;
    return symbol == nullptr ||
           (symbol->kind == bound.symbolKind && symbol->parameterCount == bound.parameterCount);
}

// A text that is one string constant and nothing else has the constant's
// characters for its value, as compiled code would give them. "$"
// references make such texts anew for each item ("seen $n"), so this spares
// compiling one per item. Constants with "\" (whose "\n" the compiler
// turns into a line end) or a NUL take the compiler's way.
bool isPlainStringConstant(const std::string& text) {
    if (text.size() < 2 || text.size() > kLongestText)
        return false;
    const char quote = text.front();
    if ((quote != '"' && quote != '\'') || text.back() != quote)
        return false;
    const std::string_view characters = std::string_view(text).substr(1, text.size() - 2);
    return characters.find_first_of(std::string_view("\0\\\"'", 4)) == std::string_view::npos;
}

} // namespace

struct ScriptExpressions::Compiled {
    ExprCode code;
    std::vector<BoundName> names;
    bool reusable = true; // false: compiled each time
    bool running = false;
    bool namesNothing = false; // its value is the same on every run
    // The code runs on numbers, and its names need no look-up by the
    // resolver while the stamp holds: it runs without an item context.
    bool plainNumbers = false;
    ScriptLookupStamp stamp; // of the names' last look-up

    // The holder for a name, or null when the compiler is to take the name
    // as usual; a name no holder can stand for makes the text not reusable.
    ExprSymbol* bind(SymbolTable& table, const ScriptLocalsIdentity& locals,
                     const std::string& name) {
        ExprValue value;
        const NameKind kind = nameKindNow(table, name, value);
        if (kind == NameKind::kOther) {
            reusable = false;
            return nullptr;
        }
        for (BoundName& bound : names)
            if (bound.name == name)
                return bound.read();
        BoundName& bound = names.emplace_back();
        bound.name = name;
        bound.kind = kind;
        if (kind == NameKind::kSymbol)
            return nullptr;
        if (locals.table != nullptr) {
            ExprSymbol* local = findOwnSymbol(*locals.table, name);
            if (local != nullptr && readsWhereItLives(*local)) {
                bound.local = local;
                bound.direct = true;
                return local;
            }
        }
        bound.holder = std::make_unique<ExprSymbol>();
        bound.holder->name = name;
        bound.holder->flags = kSymbolEvaluated | kSymbolConstant;
        bound.holder->value = std::move(value);
        return bound.holder.get();
    }

    // What the symbol names found once the compiler has made its
    // placeholders.
    void noteSymbols(const SymbolTable& table) {
        for (BoundName& bound : names) {
            if (bound.kind != NameKind::kSymbol)
                continue;
            bound.symbol = symbolNamed(table, bound.name);
            if (bound.symbol != nullptr) {
                bound.symbolKind = bound.symbol->kind;
                bound.parameterCount = bound.symbol->parameterCount;
            }
        }
    }

    // With no symbol come or gone, whether the names find what they found,
    // for code whose names read no holder.
    bool rebindInPlace(SymbolTable& table, const ScriptLocalsIdentity& locals) {
        return scriptLookupStampHolds(stamp, table, locals) && rebindKept(table);
    }

    // Whether the code takes the run on numbers and reads its names where
    // they live, so that no look-up of a name needs the item.
    void notePlainNumbers() {
        plainNumbers = code.numberRun() != 0 &&
                       std::all_of(names.begin(), names.end(), [](const BoundName& bound) {
                           return bound.kind == NameKind::kSymbol || bound.direct;
                       });
    }

    // Sets the holders to the names' values now; false when a name would
    // now compile otherwise.
    bool rebind(SymbolTable& table, const ScriptLocalsIdentity& locals) {
        if (scriptLookupStampHolds(stamp, table, locals) && rebindKept(table))
            return true;
        if (!rebindAll(table))
            return false;
        noteLookups(table, locals);
        return true;
    }

    // Remembers where the names were found, for the passes that follow.
    void noteLookups(const SymbolTable& table, const ScriptLocalsIdentity& locals) {
        for (BoundName& bound : names) {
            if (bound.direct)
                continue;
            bound.local = nullptr;
            ExprValue value;
            if (bound.kind == NameKind::kValue && locals.table != nullptr)
                if (const ExprSymbol* local = findOwnSymbol(*locals.table, bound.name))
                    bound.local = localValue(*local, value) ? local : nullptr;
        }
        stamp = scriptLookupStamp(table, locals);
    }

  private:
    // Every name looked up as the compiler would look it up now.
    bool rebindAll(SymbolTable& table) {
        for (BoundName& bound : names) {
            if (bound.direct) // the symbol read may be gone
                return false;
            ExprValue value;
            const NameKind kind = nameKindNow(table, bound.name, value);
            if (kind != bound.kind)
                return false;
            if (kind == NameKind::kValue)
                bound.holder->value = std::move(value);
            else if (!symbolUnchanged(table, bound))
                return false;
        }
        return true;
    }

    // No symbol has come or gone since the names were looked up: each finds
    // what it found then, and only values are read.
    bool rebindKept(SymbolTable& table) {
        for (BoundName& bound : names) {
            if (bound.kind == NameKind::kSymbol) {
                const ExprSymbol* symbol = bound.symbol;
                if (symbol != nullptr && (symbol->kind != bound.symbolKind ||
                                          symbol->parameterCount != bound.parameterCount))
                    return false;
                continue;
            }
            if (bound.direct) {
                if (!readsWhereItLives(*bound.local))
                    return false;
                continue;
            }
            ExprValue value;
            if (bound.local != nullptr ? !localValue(*bound.local, value)
                                       : nameKindNow(table, bound.name, value) != NameKind::kValue)
                return false;
            bound.holder->value = std::move(value);
        }
        return true;
    }
};

ScriptLookupStamp scriptLookupStamp(const SymbolTable& table, const ScriptLocalsIdentity& locals) {
    ScriptLookupStamp stamp;
    // A resolver other than the one a call installs to find its locals may
    // answer otherwise at any time.
    stamp.kept = locals.table != nullptr || !table.nameResolver;
    stamp.table = &table;
    stamp.tableGeneration = table.symbols.generation();
    stamp.overlay = table.overlay;
    if (table.overlay != nullptr)
        stamp.overlayGeneration = table.overlay->symbols.generation();
    stamp.locals = locals.table;
    stamp.localsId = locals.id;
    if (locals.table != nullptr)
        stamp.localsGeneration = locals.table->symbols.generation();
    return stamp;
}

bool scriptLookupStampHolds(const ScriptLookupStamp& stamp, const SymbolTable& table,
                            const ScriptLocalsIdentity& locals) {
    return stamp.kept && stamp.table == &table &&
           stamp.tableGeneration == table.symbols.generation() && stamp.overlay == table.overlay &&
           (table.overlay == nullptr ||
            stamp.overlayGeneration == table.overlay->symbols.generation()) &&
           stamp.locals == locals.table && stamp.localsId == locals.id &&
           (locals.table == nullptr ||
            stamp.localsGeneration == locals.table->symbols.generation()) &&
           (locals.table != nullptr || !table.nameResolver);
}

ScriptExpressions::ScriptExpressions() = default;

ScriptExpressions::~ScriptExpressions() = default;

void ScriptExpressions::clear() {
    texts_.clear();
    table_ = nullptr;
}

std::unique_ptr<ScriptExpressions::Compiled>
ScriptExpressions::compileAnew(SymbolTable& table, const ScriptLocalsIdentity& locals,
                               const std::string& text, std::uint64_t& compilations) {
    ++compilations;
    auto compiled = std::make_unique<Compiled>();
    // Looking a name up may evaluate other formulas of the table: those
    // compile as they always do.
    bool lookingUp = false;
    NameBinder previous =
        std::exchange(table.nameBinder, [&](const std::string& name) -> ExprSymbol* {
            if (lookingUp || !compiled->reusable)
                return nullptr;
            lookingUp = true;
            ExprSymbol* holder = compiled->bind(table, locals, name);
            lookingUp = false;
            return holder;
        });
    bool constant = false;
    const int length = compileExpression(&table, text, compiled->code, {}, constant);
    table.nameBinder = std::move(previous);
    if (length < 0)
        return nullptr;
    compiled->namesNothing = constant;
    compiled->noteSymbols(table);
    compiled->noteLookups(table, locals);
    if (!compiled->reusable) {
        compiled->code.clear();
        compiled->names.clear();
    }
    compiled->notePlainNumbers();
    return compiled;
}

ScriptExpressions::Compiled* ScriptExpressions::compile(SymbolTable& table,
                                                        const ScriptLocalsIdentity& locals,
                                                        const std::string& text,
                                                        std::uint64_t& compilations) {
    std::unique_ptr<Compiled> compiled = compileAnew(table, locals, text, compilations);
    if (!compiled)
        return nullptr;
    if (texts_.size() >= kMostTexts)
        texts_.clear();
    return texts_.insert_or_assign(text, std::move(compiled)).first->second.get();
}

int ScriptExpressions::run(SymbolTable& table, Compiled& compiled, ExprValue& value) {
    value = ExprValue();
    compiled.running = true;
    ++running_;
    const int result = runExprCode(table, "Expression", compiled.code, value, nullptr, 0, nullptr);
    --running_;
    compiled.running = false;
    return result < 0 ? -1 : 0;
}

int ScriptExpressions::evaluate(SymbolTable& table, const ScriptLocalsIdentity& locals,
                                ItemRecord* item, const std::string& text, ExprValue& value,
                                std::uint64_t& compilations) {
    if (isPlainStringConstant(text)) {
        value = ExprValue(text.substr(1, text.size() - 2));
        return 0;
    }
    const ItemContext context(table, item, nullptr);
    auto compileEachTime = [&] {
        ++compilations;
        return parseExp(&table, text, value);
    };
    // Code compiled in another table names that table's symbols; a binder
    // of the table's own owner must see every name.
    if (&table != table_) {
        if (running_ > 0)
            return compileEachTime();
        texts_.clear();
        table_ = &table;
    }
    if (table.nameBinder || text.size() > kLongestText)
        return compileEachTime();
    const auto found = texts_.find(text);
    Compiled* compiled = found != texts_.end() ? found->second.get() : nullptr;
    // Kept code running further out (a text evaluated inside itself) stays
    // as it is until it ends.
    if (compiled != nullptr && compiled->running)
        return compileEachTime();
    if (compiled != nullptr && compiled->reusable && !compiled->rebind(table, locals)) {
        if (running_ > 0)
            return compileEachTime();
        compiled = nullptr;
    }
    if (compiled == nullptr) {
        if (running_ > 0 && texts_.size() >= kMostTexts)
            return compileEachTime();
        compiled = compile(table, locals, text, compilations);
        if (compiled == nullptr)
            return -1;
        if (!compiled->reusable)
            return parseExp(&table, text, value);
    } else if (!compiled->reusable) {
        return compileEachTime();
    }
    return run(table, *compiled, value);
}

ScriptExpressions::NumberRun ScriptExpressions::runKeptOnNumbers(SymbolTable& table,
                                                                 const ScriptLocalsIdentity& locals,
                                                                 ScriptKeptExpression& kept,
                                                                 ExprValue& value) {
    if (kept.value_) {
        value = *kept.value_;
        clearExprError(); // as a run that succeeds does
        return NumberRun::ran;
    }
    Compiled* compiled = kept.compiled_.get();
    // Code on numbers reads no item and calls no formula: it runs as
    // runExprCode would run it, without the item made current.
    if (kept.textWay_ || table.nameBinder || compiled == nullptr || compiled->running ||
        !compiled->reusable || !compiled->plainNumbers || !compiled->rebindInPlace(table, locals))
        return NumberRun::notRun;
    if (refuseRun()) {
        value = ExprValue();
        setExprError(kErrTooComplicated);
        return NumberRun::refused;
    }
    if (!runOnNumbers(compiled->code, value))
        return NumberRun::notRun;
    keepValueOfNothing(kept, *compiled, value);
    return NumberRun::ran;
}

int ScriptExpressions::evaluateKept(SymbolTable& table, const ScriptLocalsIdentity& locals,
                                    ItemRecord* item, ScriptKeptExpression& kept, ExprValue& value,
                                    std::uint64_t& compilations) {
    switch (runKeptOnNumbers(table, locals, kept, value)) {
    case NumberRun::ran:
        return 0;
    case NumberRun::refused:
        return -1;
    case NumberRun::notRun:
        break;
    }
    const std::string& text = kept.text_;
    Compiled* compiled = kept.compiled_.get();
    // What kept code cannot stand for takes the text's own way.
    if (kept.textWay_ || table.nameBinder ||
        (compiled != nullptr && (compiled->running || !compiled->reusable)))
        return evaluate(table, locals, item, text, value, compilations);
    const ItemContext context(table, item, nullptr);
    // Code compiled in another table names that table's symbols.
    if (compiled != nullptr &&
        (compiled->stamp.table != &table || !compiled->rebind(table, locals)))
        compiled = nullptr;
    if (compiled == nullptr) {
        kept.compiled_ = compileAnew(table, locals, text, compilations);
        compiled = kept.compiled_.get();
        if (compiled == nullptr)
            return -1;
        if (!compiled->reusable)
            return parseExp(&table, text, value);
    }
    const int result = run(table, *compiled, value);
    return result == 0 ? keepValueOfNothing(kept, *compiled, value) : result;
}

int ScriptExpressions::keepValueOfNothing(ScriptKeptExpression& kept, const Compiled& compiled,
                                          const ExprValue& value) {
    if (compiled.namesNothing)
        kept.value_ = value;
    return 0;
}

ScriptKeptExpression::ScriptKeptExpression(std::string text)
    : text_(std::move(text)),
      textWay_(text_.size() > kLongestText || isPlainStringConstant(text_)) {}

ScriptKeptExpression::~ScriptKeptExpression() = default;

ScriptKeptExpression::ScriptKeptExpression(ScriptKeptExpression&&) noexcept = default;

ScriptKeptExpression& ScriptKeptExpression::operator=(ScriptKeptExpression&&) noexcept = default;
