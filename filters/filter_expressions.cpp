// The expressions of a filter run. A body line runs once for every item of a
// list, so each expression text is compiled once in a run and its code run
// again for every item. The names such code reads whose values change from
// one item or call to the next (local variables, "@" names) compile to reads
// of holders that are set anew before every run of the code; names the
// compiler binds to the sheet's own symbols stay bound as compiled. Before
// each run the names are looked up again as the compiler would look them up:
// when one of them would now compile to another kind of instruction (a local
// defined since, a name gone out of scope) the text is compiled afresh.
#include "expr/builtin_variables.h"
#include "expr/compiler.h"
#include "expr/expr_eval.h"
#include "expr/interpreter.h"
#include "filters/filter_run_state.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// What a compiled expression holds of its names: outside the unnamed
// namespace, since FilterCompiledExpression, which the run state names,
// holds them.
namespace filter_expression_names {

// What the compiler makes of a name at a given moment.
enum class NameBinding {
    kValue,  // a value that changes: read from a holder
    kSymbol, // a symbol of the sheet (or a built-in's or procedure's own)
    kOther,  // anything the holders cannot stand for: compiled each time
};

struct BoundName {
    std::string name;
    NameBinding binding = NameBinding::kSymbol;
    std::unique_ptr<ExprSymbol> holder;
    // A name the run's resolver answered from a local variable: the
    // variable, read directly while the run's scopes stay as they were.
    FilterLocalLink local;
};

} // namespace filter_expression_names

using namespace filter_expression_names;

namespace {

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

// The name as the compiler would take it now, with its value for kValue.
// This follows the compiler's order: the resolver, then "@" names.
NameBinding bindingOf(SymbolTable& table, const std::string& name, ExprValue& value) {
    if (table.nameResolver && table.nameResolver(name, value)) {
        // An array of a scope lives only as long as the scope.
        if (!isHeldKind(value))
            return NameBinding::kOther;
    } else if (!name.empty() && name[0] == '@' && table.owner != nullptr) {
        if (getBuiltinVariable(table.owner, name.substr(1), value) != 1)
            value = ExprValue(int32_t{0});
        if (!isHeldKind(value))
            return NameBinding::kOther;
    } else {
        // The compiler looks in the overlay, a scope that ends, first.
        const bool marked = !name.empty() && (name[0] == '~' || name[0] == '&');
        const std::string target = marked ? name.substr(1) : name;
        if (table.overlay != nullptr && findOwnSymbol(*table.overlay, target) != nullptr)
            return NameBinding::kOther;
        return NameBinding::kSymbol;
    }
    cutAtNul(value);
    return NameBinding::kValue;
}

// Remembers the local variable a name bound to a value stands for. While a
// run evaluates, the sheet's table answers a name without "@" from the run's
// local variables before anything else, and only from them: through the
// run's resolver, or through the item look-up of a foreach, which passes
// such names on to it.
void linkLocal(const FilterRun& run, BoundName& bound) {
    bound.local = {};
    if (bound.binding != NameBinding::kValue || bound.name.empty() || bound.name[0] == '@')
        return;
    SymbolTable* owner = nullptr;
    findLocalSymbol(run, bound.name, owner, bound.local);
    if (bound.local.symbol && bound.local.symbol->kind == kSymbolArray)
        bound.local = {};
}

// The value of a linked local variable, when the link still holds.
bool readLinkedLocal(const FilterRun& run, const BoundName& bound, ExprValue& value) {
    const ExprSymbol* symbol = bound.local.symbol;
    if (symbol == nullptr || !(bound.local.stamp == filterScopeStamp(run)) ||
        !isHeldKind(symbol->value))
        return false;
    value = symbol->value;
    cutAtNul(value);
    return true;
}

} // namespace

struct FilterCompiledExpression {
    ExprCode code;
    std::vector<BoundName> names;
    // False for a text that names nothing (parseExp keeps such values) and
    // for one with a name no holder can stand for.
    bool reusable = true;
};

namespace {

using CompiledExpression = FilterCompiledExpression;

// Texts come from the filter's body, whose size is bounded; this bounds
// what a run keeps all the same.
constexpr std::size_t kMostExpressions = 4096;

} // namespace

struct FilterExpressionCache {
    std::unordered_map<std::string, CompiledExpression> expressions;
    // Changes whenever a compiled expression is forgotten: a link made
    // before then may point at one that is gone. The map's entries stay
    // where they are while others are added.
    std::uint64_t linkGeneration = 1;
};

void FilterExpressionCacheDeleter::operator()(FilterExpressionCache* cache) const {
    std::default_delete<FilterExpressionCache>()(cache);
}

namespace {

FilterExpressionCache& expressionCache(FilterRun& run) {
    if (!run.expressions)
        run.expressions.reset(std::make_unique<FilterExpressionCache>().release());
    return *run.expressions;
}

void forgetCompiledExpressions(FilterExpressionCache& cache) {
    cache.expressions.clear();
    ++cache.linkGeneration;
}

ExprSymbol* bindName(const FilterRun& run, SymbolTable& table, CompiledExpression& compiled,
                     const std::string& name) {
    ExprValue value;
    const NameBinding binding = bindingOf(table, name, value);
    if (binding == NameBinding::kOther) {
        compiled.reusable = false;
        return nullptr;
    }
    auto bound = std::find_if(compiled.names.begin(), compiled.names.end(),
                              [&](const BoundName& known) { return known.name == name; });
    if (bound == compiled.names.end()) {
        compiled.names.push_back({name, binding, nullptr, {}});
        bound = compiled.names.end() - 1;
        if (binding == NameBinding::kValue) {
            bound->holder = std::make_unique<ExprSymbol>();
            bound->holder->name = name;
            bound->holder->flags = kSymbolEvaluated | kSymbolConstant;
        }
        linkLocal(run, *bound);
    }
    if (!bound->holder)
        return nullptr;
    bound->holder->value = std::move(value);
    return bound->holder.get();
}

// Compiles the text with its changing names bound to holders; false with
// the error left when it does not compile. Looking a name up may evaluate
// other formulas of the table: those compile as they always do, for their
// code may be kept where the holders do not reach.
bool compileWithHolders(const FilterRun& run, SymbolTable& table, const std::string& text,
                        CompiledExpression& compiled) {
    compiled = CompiledExpression();
    bool lookingUp = false;
    NameBinder previous =
        std::exchange(table.nameBinder, [&](const std::string& name) -> ExprSymbol* {
            if (lookingUp || !compiled.reusable)
                return nullptr;
            lookingUp = true;
            ExprSymbol* holder = bindName(run, table, compiled, name);
            lookingUp = false;
            return holder;
        });
    bool constant = false;
    const int length = compileExpression(&table, text, compiled.code, {}, constant);
    table.nameBinder = std::move(previous);
    if (length < 0)
        return false;
    if (constant)
        compiled.reusable = false;
    return true;
}

// Sets the holders to the names' values now; false when a name would now
// compile otherwise.
bool rebindNames(const FilterRun& run, SymbolTable& table, CompiledExpression& compiled) {
    for (BoundName& bound : compiled.names) {
        ExprValue value;
        if (readLinkedLocal(run, bound, value)) {
            bound.holder->value = std::move(value);
            continue;
        }
        if (bindingOf(table, bound.name, value) != bound.binding)
            return false;
        if (bound.holder)
            bound.holder->value = std::move(value);
        linkLocal(run, bound);
    }
    return true;
}

int runCompiled(SymbolTable& table, const CompiledExpression& compiled, ExprValue& value) {
    value = ExprValue();
    return runExprCode(table, "Expression", compiled.code, value, nullptr, 0, nullptr) < 0 ? -1 : 0;
}

int evaluateInTable(FilterRun& run, SymbolTable& table, const std::string& text, ExprValue& value,
                    FilterExpressionLink* link) {
    FilterExpressionCache& cache = expressionCache(run);
    auto& expressions = cache.expressions;
    const std::uint64_t linkGeneration = cache.linkGeneration;
    CompiledExpression* known =
        link && link->generation == linkGeneration ? link->compiled : nullptr;
    if (known == nullptr) {
        const auto found = expressions.find(text);
        if (found != expressions.end())
            known = &found->second;
    }
    if (known != nullptr) {
        if (!known->reusable)
            return parseExp(&table, text, value);
        if (rebindNames(run, table, *known)) {
            if (link)
                *link = {known, linkGeneration};
            return runCompiled(table, *known, value);
        }
        expressions.erase(text);
        ++cache.linkGeneration;
    }
    CompiledExpression compiled;
    if (!compileWithHolders(run, table, text, compiled))
        return -1;
    if (expressions.size() >= kMostExpressions)
        forgetCompiledExpressions(cache);
    CompiledExpression& kept =
        expressions.insert_or_assign(text, std::move(compiled)).first->second;
    if (link)
        *link = {&kept, cache.linkGeneration};
    if (!kept.reusable) {
        // Compiled once more as before: only the text's mark is kept.
        kept.code.clear();
        kept.names.clear();
        return parseExp(&table, text, value);
    }
    return runCompiled(table, kept, value);
}

} // namespace

bool evaluateFilterExpression(FilterRun& run, const std::string& text, ExprValue& value,
                              FilterExpressionLink* link) {
    CharacterSheet* sheet = run.sheet;
    SymbolTable* table = sheet ? sheet->symbols.get() : nullptr;
    if (table == nullptr)
        return parseExp(nullptr, text, value) == 0;
    return evaluateInTable(run, *table, text, value, link) == 0;
}

bool evaluateFilterExpressionFor(FilterRun& run, ItemRecord* item, const std::string& text,
                                 ExprValue& value) {
    CharacterSheet* sheet = run.sheet;
    if (sheet == nullptr || !sheet->symbols)
        return false;
    SymbolTable& table = *sheet->symbols;
    ItemRecord* const savedItem = std::exchange(table.currentItem, item);
    const int result = evaluateInTable(run, table, text, value, nullptr);
    table.currentItem = savedItem;
    return result == 0;
}

void clearFilterExpressions(FilterRun& run) {
    if (run.expressions)
        forgetCompiledExpressions(*run.expressions);
}
