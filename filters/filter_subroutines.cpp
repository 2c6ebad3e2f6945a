// Local variables and subroutines of a filter run: a stack of scopes laid
// over the sheet's symbol table, and calls kept as blocks of the run.
#include "core/expr/propagation.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "filters/filter_run_state.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_state.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"
#include "textformat/filter_errors.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kMaxArgumentLength = 9998;

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

SymbolTable& sheetTable() {
    return *filterRunState().sheet->symbols;
}

// Symbols of a scope that is going away are taken out of the lists of the
// symbols they read, which outlive them.
void releaseScopeTable(std::unique_ptr<SymbolTable> table) {
    if (!table)
        return;
    for (ExprSymbol* symbol : table->symbols)
        removeDependencies(symbol);
    destroySymbolTable(std::move(table));
}

// "@var" lines inside loops define the same locals again for every item,
// mostly with a constant ("@var shown = 0"). A formula that names nothing
// has one value whatever runs, so it is compiled once in a run.
constexpr std::size_t kMostConstantFormulas = 1024;

int setLocalFormula(SymbolTable& table, ExprSymbol* symbol, const std::string& formula) {
    auto& constants = filterRunState().constantFormulas;
    const auto known = constants.find(formula);
    if (known != constants.end())
        return setVariableValue(table, symbol, known->second);
    if (setVariableFormula(table, symbol, formula) != 0)
        return -1;
    if (symbol->code.empty() && constants.size() < kMostConstantFormulas)
        constants.emplace(formula, symbol->value);
    return 0;
}

// Changes whenever a scope comes or goes; never goes back, so that a stamp
// of an earlier run matches none of a later one.
std::uint64_t scopeEpoch = 1;

// The variable of that name in the innermost scope; through the link when
// it found one there under the same stamp.
ExprSymbol* findInnermostSymbol(SymbolTable& table, const std::string& name,
                                FilterLocalLink* link) {
    if (link == nullptr)
        return findOwnSymbol(table, name);
    const FilterScopeStamp stamp = filterScopeStamp();
    if (link->symbol && link->owner == &table && link->stamp == stamp)
        return link->symbol;
    ExprSymbol* symbol = findOwnSymbol(table, name);
    *link = symbol ? FilterLocalLink{symbol, &table, stamp} : FilterLocalLink{};
    return symbol;
}

ExprSymbol* defineOneLocal(const std::string& name, const std::string& formula,
                           FilterLocalLink* link = nullptr) {
    SymbolTable& table = *filterRunState().scopes.back().table;
    if (ExprSymbol* existing = findInnermostSymbol(table, name, link)) {
        if (existing->kind != kSymbolVariable) {
            reportFilterError("%s is not a variable and cannot be defined.", name.c_str());
            return nullptr;
        }
        if (setLocalFormula(table, existing, formula) != 0) {
            reportFilterError("Error setting %s to %s", name.c_str(), formula.c_str());
            return nullptr;
        }
        return existing;
    }
    ExprSymbol* symbol = defineVariable(table, name, formula, nullptr, nullptr, nullptr);
    if (!symbol)
        reportFilterError("Error setting %s to %s", name.c_str(), formula.c_str());
    return symbol;
}

// The subroutine name and what follows it.
std::string nameBeforeParenthesis(const std::string& argument) {
    return trimWhiteSpace(argument.substr(0, argument.find('(')));
}

// The arguments of a call: raw texts up to "," or ")" at depth 0, quoted
// texts whole. False after the message.
bool readCallArguments(const char* position, std::vector<std::string>& arguments) {
    int depth = 0;
    std::string current;
    std::string token;
    for (;;) {
        const char* start = position;
        while (*start == ' ' || *start == '\t')
            ++start;
        int code = 0;
        const char* next = readToken(start, token, kMaxArgumentLength + 2, code);
        // A token the reader refused leaves no position to go on from.
        if (!next || next <= start || token.empty() || token[0] == '\r' || token[0] == '\n' ||
            token == ";") {
            scriptError("Missing ) in subroutine call.");
            return false;
        }
        if (depth == 0 && (token == "," || token == ")")) {
            arguments.push_back(trimWhiteSpace(current));
            current.clear();
            if (token == ")")
                return true;
        } else {
            if (token == "(")
                ++depth;
            else if (token == ")")
                --depth;
            current.append(position, next);
            if (current.size() > kMaxArgumentLength) {
                scriptError("Argument %d is too long.", static_cast<int>(arguments.size()) + 1);
                return false;
            }
        }
        position = next;
    }
}

// The table the debugger shows as local for the frame whose innermost scope
// is at that index: the base scope is the filter's own, not a call's.
SymbolTable* callerLocals(std::size_t scope) {
    const std::vector<FilterScope>& scopes = filterRunState().scopes;
    return scope > 0 && scope < scopes.size() ? scopes[scope].table.get() : nullptr;
}

} // namespace

ExprSymbol* findLocalSymbol(const std::string& name) {
    SymbolTable* owner = nullptr;
    return findLocalSymbol(name, owner);
}

ExprSymbol* findLocalSymbol(const std::string& name, SymbolTable*& owner) {
    const std::vector<FilterScope>& scopes = filterRunState().scopes;
    if (scopes.empty())
        return nullptr;
    owner = scopes.back().table.get();
    if (ExprSymbol* symbol = findOwnSymbol(*owner, name))
        return symbol;
    // Outside a call the innermost scope is the filter's own.
    if (scopes.size() == 1)
        return nullptr;
    owner = scopes.front().table.get();
    return findOwnSymbol(*owner, name);
}

ExprSymbol* findLocalSymbol(const std::string& name, SymbolTable*& owner, FilterLocalLink& link) {
    const FilterScopeStamp stamp = filterScopeStamp();
    if (link.symbol && link.stamp == stamp) {
        owner = link.owner;
        return link.symbol;
    }
    ExprSymbol* symbol = findLocalSymbol(name, owner);
    link = symbol ? FilterLocalLink{symbol, owner, stamp} : FilterLocalLink{};
    return symbol;
}

FilterScopeStamp filterScopeStamp() {
    const std::vector<FilterScope>& scopes = filterRunState().scopes;
    if (scopes.empty())
        return {scopeEpoch, 0, 0};
    return {scopeEpoch, scopes.back().table->symbols.size(), scopes.front().table->symbols.size()};
}

ExprSymbol* findFilterVariable(const std::string& name) {
    if (ExprSymbol* symbol = findLocalSymbol(name))
        return symbol;
    return findSymbol(sheetTable(), name);
}

int defineLocalVariables(const std::string& rawArgument) {
    const std::string argument = trimWhiteSpace(rawArgument);
    const std::size_t comma = argument.find(',');
    const std::size_t equals = argument.find('=');
    if (comma == std::string::npos && equals == std::string::npos)
        return defineOneLocal(argument, "0") ? 1 : 0;
    if (comma != std::string::npos && (equals == std::string::npos || comma < equals)) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t next = argument.find(',', start);
            if (!defineOneLocal(trimWhiteSpace(argument.substr(start, next - start)), "0"))
                return 0;
            if (next == std::string::npos)
                return 1;
            start = next + 1;
        }
    }
    return defineLocalVariable(trimWhiteSpace(argument.substr(0, equals)),
                               trimWhiteSpace(argument.substr(equals + 1)));
}

int defineLocalVariable(const std::string& name, const std::string& formula) {
    return defineOneLocal(name, formula) ? 1 : 0;
}

int defineLocalVariable(const std::string& name, const std::string& formula,
                        FilterLocalLink& link) {
    return defineOneLocal(name, formula, &link) ? 1 : 0;
}

bool pushFilterScope(std::unique_ptr<SymbolTable> table) {
    FilterRunState& state = filterRunState();
    if (!table) {
        table = createSymbolTable();
        if (!table)
            return false;
        table->owner = state.sheet;
    }
    // Formulas of local variables read the run's "@" names too.
    table->nameResolver = resolveFilterName;
    SymbolTable& sheet = sheetTable();
    ++scopeEpoch;
    state.scopes.push_back({std::move(table), sheet.overlay});
    sheet.overlay = state.scopes.back().table.get();
    return true;
}

void popFilterScope() {
    FilterRunState& state = filterRunState();
    if (state.scopes.size() <= 1)
        return;
    ++scopeEpoch;
    sheetTable().overlay = state.scopes.back().previousOverlay;
    releaseScopeTable(std::move(state.scopes.back().table));
    state.scopes.pop_back();
}

void resetFilterScopes() {
    FilterRunState& state = filterRunState();
    ++scopeEpoch;
    while (!state.scopes.empty()) {
        if (state.sheet && state.sheet->symbols)
            state.sheet->symbols->overlay = state.scopes.back().previousOverlay;
        releaseScopeTable(std::move(state.scopes.back().table));
        state.scopes.pop_back();
    }
}

void leaveOpenFilterCalls() {
    FilterRunState& state = filterRunState();
    // Every call pushed one scope over the base scope.
    std::size_t scope = state.scopes.size() - 1;
    for (auto block = state.blocks.rbegin(); block != state.blocks.rend(); ++block) {
        if (block->kind != FilterBlockKind::kCall)
            continue;
        if (block->debugEntered)
            debugLeaveSub(callerLocals(scope - 1));
        block->debugEntered = false;
        --scope;
    }
}

void clearFilterSubroutines() {
    filterRunState().subroutines.clear();
}

int defineFilterSubroutine(const std::string& argument) {
    FilterRunState& state = filterRunState();
    auto subroutine = std::make_unique<FilterSubroutine>();
    subroutine->name = nameBeforeParenthesis(argument);
    const std::string& name = subroutine->name;
    if (name.empty()) {
        reportFilterError("Empty subroutine name found.");
        return 0;
    }
    if (isBodyCommand(name)) {
        reportFilterError("The name %s cannot be used for a subroutine.", name.c_str());
        return 0;
    }
    if (state.subroutines.count(lowered(name))) {
        reportFilterError("Filter Subroutine %s is already defined.", name.c_str());
        return 0;
    }
    const std::size_t open = argument.find('(');
    if (open != std::string::npos) {
        const std::size_t close = argument.find(')', open);
        if (close == std::string::npos) {
            reportFilterError("Missing ')' in @sub definition for %s", name.c_str());
            return 0;
        }
        const std::string list = argument.substr(open + 1, close - open - 1);
        if (!trimWhiteSpace(list).empty()) {
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = list.find(',', start);
                const std::string parameter = trimWhiteSpace(list.substr(start, comma - start));
                if (parameter.empty()) {
                    reportFilterError("Empty argument names not allowed in @sub definition: %s",
                                      name.c_str());
                    return 0;
                }
                for (const std::string& other : subroutine->parameters)
                    if (equalTextNoCase(other, parameter)) {
                        reportFilterError("Duplicate argument name %s on subroutine %s",
                                          parameter.c_str(), name.c_str());
                        return 0;
                    }
                subroutine->parameters.push_back(parameter);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
    }
    subroutine->body = currentFilterPosition();
    subroutine->line = state.debugLine;
    for (;;) {
        bool failed = false;
        const FilterLine* read = readFilterLine(failed);
        if (read == nullptr) {
            if (!failed)
                reportFilterError("Missing endsub for %s", name.c_str());
            return 0;
        }
        const std::string& line = read->text;
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '@')
            continue;
        const std::string_view word = filterCommandWord(std::string_view(line).substr(at + 1));
        if (equalTextNoCase(word, "endsub"))
            break;
        if (equalTextNoCase(word, "sub")) {
            reportFilterError("@sub found before @endsub in %s. Probably missing @endsub for %s.",
                              name.c_str(), name.c_str());
            return 0;
        }
    }
    state.subroutines.emplace(lowered(name), std::move(subroutine));
    return 1;
}

int callFilterSubroutine(const std::string& argument) {
    FilterRunState& state = filterRunState();
    const std::string name = nameBeforeParenthesis(argument);
    const auto found = state.subroutines.find(lowered(name));
    if (found == state.subroutines.end()) {
        reportFilterError("Filter subroutine %s is not defined.", name.c_str());
        return 0;
    }
    const FilterSubroutine& subroutine = *found->second;
    for (const FilterBlock& block : state.blocks)
        if (block.kind == FilterBlockKind::kCall && block.subroutine == &subroutine) {
            reportFilterError("Subroutine %s called recursively.", subroutine.name.c_str());
            return 0;
        }
    std::unique_ptr<SymbolTable> table = createSymbolTable();
    if (!table)
        return 0;
    table->owner = state.sheet;
    const std::size_t open = argument.find('(');
    if (open != std::string::npos) {
        std::vector<std::string> arguments;
        if (!readCallArguments(argument.c_str() + open + 1, arguments))
            return 0;
        if (arguments.size() == 1 && arguments[0].empty() && subroutine.parameters.empty())
            arguments.clear();
        if (arguments.size() > subroutine.parameters.size()) {
            reportFilterError("Too many parameters found for %s.", subroutine.name.c_str());
            return 0;
        }
        if (arguments.size() < subroutine.parameters.size()) {
            reportFilterError("Incorrect number of parameters in call to %s.",
                              subroutine.name.c_str());
            return 0;
        }
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            ExprValue value;
            const bool evaluated =
                state.currentItem
                    ? evaluateFilterExpressionFor(state.currentItem, arguments[i], value)
                    : evaluateFilterExpression(arguments[i], value);
            if (!evaluated) {
                reportFilterError("Error in argument expression: %s", arguments[i].c_str());
                return 0;
            }
            const std::string& parameter = subroutine.parameters[i];
            if (findOwnSymbol(*table, parameter)) {
                reportFilterError("Subroutine parameter %s already defined.", parameter.c_str());
                return 0;
            }
            ExprSymbol* symbol = defineVariable(*table, parameter, "0", nullptr, nullptr, nullptr);
            if (!symbol || setVariableValue(*table, symbol, value) != 0) {
                reportFilterError("Unable to define %s for subroutine %s", parameter.c_str(),
                                  subroutine.name.c_str());
                return 0;
            }
        }
    }
    FilterBlock frame;
    frame.kind = FilterBlockKind::kCall;
    frame.subroutine = &subroutine;
    frame.returnTo = currentFilterPosition();
    if (!pushFilterScope(std::move(table)))
        return 0;
    ScriptDebugFrame debugFrame;
    debugFrame.label = subroutine.name;
    debugFrame.scriptName = state.filterName;
    debugFrame.line = subroutine.line;
    debugFrame.table = state.scopes.front().table.get();
    debugFrame.locals = state.scopes.back().table.get();
    debugFrame.source = debugFrame.destination = state.sheet;
    frame.debugEntered = debugEnterSub(debugFrame) != 0;
    state.blocks.push_back(std::move(frame));
    gotoFilterPosition(subroutine.body);
    return 1;
}

int endFilterSubroutine(const std::string& argument) {
    FilterRunState& state = filterRunState();
    // An if left open inside the subroutine ends with it.
    while (!state.blocks.empty() && state.blocks.back().kind == FilterBlockKind::kIf)
        state.blocks.pop_back();
    if (state.blocks.empty() || state.blocks.back().kind != FilterBlockKind::kCall) {
        reportFilterError("@endsub encountered outside subroutine definition.");
        return 0;
    }
    const FilterBlock frame = std::move(state.blocks.back());
    state.blocks.pop_back();
    popFilterScope();
    if (frame.debugEntered)
        debugLeaveSub(callerLocals(state.scopes.size() - 1));
    const std::string given = trimWhiteSpace(argument);
    if (!given.empty() && !equalTextNoCase(given, frame.subroutine->name)) {
        reportFilterError("The name on @endsub (%s) does not match the current subroutine (%s)",
                          given.c_str(), frame.subroutine->name.c_str());
        return 0;
    }
    gotoFilterPosition(frame.returnTo);
    return 1;
}
