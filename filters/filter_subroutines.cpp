// Local variables and subroutines of a filter run: a stack of scopes laid
// over the sheet's symbol table, and calls kept as blocks of the run.
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/propagation.h"
#include "filters/filter_run_state.h"
#include "scripts/script_debug_hooks.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace {

// Local names live in scopes laid over the sheet's symbol table through its overlay pointer; a
// lookup tries the innermost scope, then the base one. Defining a subroutine stores the position
// of its body and reads past it. A call evaluates its arguments into a new table, pushes that as a
// scope, adds a kCall block and moves the reading position to the body; @endsub undoes these steps
// and moves it back. Scopes and kCall blocks must stay in step, one scope per open call over the
// base. The push, pop and reset of scopes advance scopeEpoch, which makes cached links stale.
constexpr std::size_t kMaxArgumentLength = 9998;

// Keys of run.subroutines pass through here, so a definition "Total" and a call "TOTAL" meet at
// "total". The cast to unsigned char is needed because tolower is undefined for negative values
// other than EOF, which bytes above 127 give where char is signed.
std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Both the sheet and its symbol table must be set; resetFilterScopes, which can run without them,
// tests them itself instead of calling this.
SymbolTable& sheetTable(FilterRun& run) {
    return *run.sheet->symbols;
}

// Symbols of a scope that is going away are taken out of the lists of the
// symbols they read, which outlive them.
void releaseScopeTable(std::unique_ptr<SymbolTable> table) {
    if (!table)
        return;
    // All symbols are unlinked while they still exist; after the table is destroyed there would be
    // nothing left to look up in those lists.
    for (ExprSymbol* symbol : table->symbols)
        removeDependencies(symbol);
    destroySymbolTable(std::move(table));
}

// "@var" lines inside loops define the same locals again for every item,
// mostly with a constant ("@var shown = 0"). A formula that names nothing
// has one value whatever runs, so it is compiled once in a run.
constexpr std::size_t kMostConstantFormulas = 1024;

// Returns 0 on success and nonzero on failure. The cache key is the exact formula text, so "0" and
// "0+0" are separate entries; a hit stores the known value and skips compiling.
int setLocalFormula(FilterRun& run, SymbolTable& table, ExprSymbol* symbol,
                    const std::string& formula) {
    auto& constants = run.constantFormulas;
    const auto known = constants.find(formula);
    if (known != constants.end())
        return setVariableValue(table, symbol, known->second);
    if (setVariableFormula(table, symbol, formula) != 0)
        return -1;
    // Empty code after a successful set marks a formula without names. One with code could give
    // another value later and must not be cached. At 1024 entries the cache stops growing but
    // still answers for those it holds; further constants are simply compiled each time.
    if (symbol->code.empty() && constants.size() < kMostConstantFormulas)
        constants.emplace(formula, symbol->value);
    return 0;
}

// The variable of that name in the innermost scope; through the link when
// it found one there under the same stamp.
ExprSymbol* findInnermostSymbol(const FilterRun& run, SymbolTable& table, const std::string& name,
                                FilterLocalLink* link) {
    if (link == nullptr)
        return findOwnSymbol(table, name);
    const FilterScopeStamp stamp = filterScopeStamp(run);
    // The owner is compared too, because a link filled by findLocalSymbol may point into the base
    // scope, while a definition must act on the innermost table only.
    if (link->symbol && link->owner == &table && link->stamp == stamp)
        return link->symbol;
    // A miss empties the link, so a variable created right after it is linked only at the next
    // lookup.
    ExprSymbol* symbol = findOwnSymbol(table, name);
    *link = symbol ? FilterLocalLink{symbol, &table, stamp} : FilterLocalLink{};
    return symbol;
}

// Works on the innermost scope only: inside a call, a base variable of the same name is shadowed
// and keeps its value. At least one scope must be open. Null means that the error has been
// reported.
ExprSymbol* defineOneLocal(FilterRun& run, const std::string& name, const std::string& formula,
                           FilterLocalLink* link = nullptr) {
    SymbolTable& table = *run.scopes.back().table;
    if (ExprSymbol* existing = findInnermostSymbol(run, table, name, link)) {
        // A name already held by another kind of symbol, such as an array, is refused instead of
        // being replaced.
        if (existing->kind != kSymbolVariable) {
            reportRunError(run, "%s is not a variable and cannot be defined.", name.c_str());
            return nullptr;
        }
        if (setLocalFormula(run, table, existing, formula) != 0) {
            reportRunError(run, "Error setting %s to %s", name.c_str(), formula.c_str());
            return nullptr;
        }
        return existing;
    }
    // A first definition does not touch the cache of constants. For "@var shown = 0" in a loop
    // within one scope, the first item defines the symbol here, the second compiles "0" again in
    // setLocalFormula and caches it, and from the third on the cached value is used.
    ExprSymbol* symbol = defineVariable(table, name, formula, nullptr, nullptr, nullptr);
    if (!symbol)
        reportRunError(run, "Error setting %s to %s", name.c_str(), formula.c_str());
    return symbol;
}

// The subroutine name and what follows it.
std::string nameBeforeParenthesis(const std::string& argument) {
    // Without a "(" find gives npos and substr takes the whole argument; "Total (a, b)" gives
    // "Total".
    return trimWhiteSpace(argument.substr(0, argument.find('(')));
}

// Where a quoted text that starts at the offset ends (after its closing
// quote); a backslash takes the character after it with it. None when the
// line ends first.
std::optional<std::size_t> quotedTextEnd(std::string_view text, std::size_t start) {
    // The character at start must be the opening quote, since it decides which quote closes the
    // text. For "a\"b" with its quotes, the backslash at 2 skips the quote at 3, the quote at 5
    // closes, and the result is 6.
    const char quote = text[start];
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n')
            return std::nullopt;
        if (text[i] == quote)
            return i + 1;
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
    }
    return std::nullopt;
}

// The arguments of a call, from just after its "(": raw texts up to "," or
// ")" outside parentheses, quoted texts whole, each trimmed. False after the
// message.
bool readCallArguments(const FilterRun& run, std::string_view text,
                       std::vector<std::string>& arguments) {
    // Counts the parentheses opened inside the current argument. The text 1, f(2,3)) gives "1" and
    // "f(2,3)", because the second comma is met at depth 1. A bare ")" still yields one empty
    // argument, which the caller has to sort out.
    int depth = 0;
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Outside quotes a ";" or a line end stops the reading, so the call is reported as lacking
        // its ")".
        if (c == ';' || c == '\r' || c == '\n')
            break;
        std::size_t next = i + 1;
        if (c == '"' || c == '\'') {
            const std::optional<std::size_t> end = quotedTextEnd(text, i);
            if (!end)
                break;
            // The quoted text is copied with its quotes and backslashes, since the argument is
            // evaluated as an expression later; commas and parentheses in it are passed over.
            next = *end;
        } else if (depth == 0 && (c == ',' || c == ')')) {
            arguments.push_back(trimWhiteSpace(current));
            current.clear();
            if (c == ')')
                return true;
            i = next;
            continue;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Depth cannot fall below zero: a ")" at depth 0 was taken by the branch that ends the
            // list.
            --depth;
        }
        current.append(text.substr(i, next - i));
        // The length is tested before trimming, so blanks around an argument count toward the 9998
        // characters.
        if (current.size() > kMaxArgumentLength) {
            reportRunError(run, "Argument %d is too long.", static_cast<int>(arguments.size()) + 1);
            return false;
        }
        i = next;
    }
    reportRunError(run, "Missing ) in subroutine call.");
    return false;
}

// The table the debugger shows as local for the frame whose innermost scope
// is at that index: the base scope is the filter's own, not a call's.
SymbolTable* callerLocals(const FilterRun& run, std::size_t scope) {
    // Index 0 and any index past the end give null, so a return to the filter's own lines shows no
    // locals.
    const std::vector<FilterScope>& scopes = run.scopes;
    return scope > 0 && scope < scopes.size() ? scopes[scope].table.get() : nullptr;
}

} // namespace

ExprSymbol* findLocalSymbol(const FilterRun& run, const std::string& name) {
    SymbolTable* owner = nullptr;
    return findLocalSymbol(run, name, owner);
}

// Scopes between the innermost and the base are skipped: with base, A and B open, code in B sees B
// and the base but not the locals of its caller A. The owner is meaningful only with a non-null
// result, as a failed search leaves it at the last table tried, or untouched when no scope is
// open.
ExprSymbol* findLocalSymbol(const FilterRun& run, const std::string& name, SymbolTable*& owner) {
    const std::vector<FilterScope>& scopes = run.scopes;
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

// An equal stamp means that neither searched table was replaced or gained a symbol, so the stored
// symbol and owner still hold. Misses are not remembered; an unknown name is searched again each
// time.
ExprSymbol* findLocalSymbol(const FilterRun& run, const std::string& name, SymbolTable*& owner,
                            FilterLocalLink& link) {
    const FilterScopeStamp stamp = filterScopeStamp(run);
    if (link.symbol && link.stamp == stamp) {
        owner = link.owner;
        return link.symbol;
    }
    ExprSymbol* symbol = findLocalSymbol(run, name, owner);
    link = symbol ? FilterLocalLink{symbol, owner, stamp} : FilterLocalLink{};
    return symbol;
}

// The epoch tells of pushed and popped scopes, the two counts of new symbols. If a link points at
// x in the base and a call then defines its own x, the innermost count rises by one, the stamp
// differs, and the next lookup finds the new x.
FilterScopeStamp filterScopeStamp(const FilterRun& run) {
    const std::vector<FilterScope>& scopes = run.scopes;
    if (scopes.empty())
        return {run.scopeEpoch, 0, 0};
    return {run.scopeEpoch, scopes.back().table->symbols.size(),
            scopes.front().table->symbols.size()};
}

// Locals come first, so they hide a sheet variable of the same name.
ExprSymbol* findFilterVariable(const FilterRun& run, const std::string& name) {
    if (ExprSymbol* symbol = findLocalSymbol(run, name))
        return symbol;
    return findSymbol(*run.sheet->symbols, name);
}

// Whichever comes first, "," or "=", decides the form. "a" and "a, b" define names with the value
// 0; "a = max(1, 2)" has its comma after the "=", so the comma belongs to the formula. Returns 1
// on success, 0 after an error.
int defineLocalVariables(FilterRun& run, const std::string& rawArgument) {
    const std::string argument = trimWhiteSpace(rawArgument);
    const std::size_t comma = argument.find(',');
    const std::size_t equals = argument.find('=');
    if (comma == std::string::npos && equals == std::string::npos)
        return defineOneLocal(run, argument, "0") ? 1 : 0;
    if (comma != std::string::npos && (equals == std::string::npos || comma < equals)) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t next = argument.find(',', start);
            // At the last name next is npos, and the huge length makes substr take the rest. When
            // a name fails, those before it stay defined.
            if (!defineOneLocal(run, trimWhiteSpace(argument.substr(start, next - start)), "0"))
                return 0;
            if (next == std::string::npos)
                return 1;
            start = next + 1;
        }
    }
    // Only the first "=" splits, so "same = a == b" defines same with the formula "a == b".
    return defineLocalVariable(run, trimWhiteSpace(argument.substr(0, equals)),
                               trimWhiteSpace(argument.substr(equals + 1)));
}

int defineLocalVariable(FilterRun& run, const std::string& name, const std::string& formula) {
    return defineOneLocal(run, name, formula) ? 1 : 0;
}

// The link belongs to the caller and spares the name search when the same definition runs again
// under unchanged scopes.
int defineLocalVariable(FilterRun& run, const std::string& name, const std::string& formula,
                        FilterLocalLink& link) {
    return defineOneLocal(run, name, formula, &link) ? 1 : 0;
}

// Takes ownership of the table. Null asks for an empty one; a table that is passed in must already
// have its owner set, as callFilterSubroutine does. On false nothing has been changed.
bool pushFilterScope(FilterRun& run, std::unique_ptr<SymbolTable> table) {
    if (!table) {
        table = createSymbolTable();
        if (!table)
            return false;
        table->owner = run.sheet;
    }
    // Formulas of local variables read the run's "@" names too.
    table->nameResolver = FilterNameResolver{&run};
    SymbolTable& sheet = sheetTable(run);
    ++run.scopeEpoch;
    // The overlay in force is saved before the next line replaces it, so that popping can restore
    // it. The table sits behind a unique_ptr, so its address stays valid when the vector of scopes
    // grows.
    run.scopes.push_back({std::move(table), sheet.overlay});
    sheet.overlay = run.scopes.back().table.get();
    return true;
}

// The base scope is never popped here; only resetFilterScopes removes it.
void popFilterScope(FilterRun& run) {
    if (run.scopes.size() <= 1)
        return;
    // A later table may get the address of the one freed below and hold as many symbols; the epoch
    // is what tells them apart.
    ++run.scopeEpoch;
    // The overlay is moved back before the table is destroyed, so the sheet does not point at
    // freed memory.
    sheetTable(run).overlay = run.scopes.back().previousOverlay;
    releaseScopeTable(std::move(run.scopes.back().table));
    run.scopes.pop_back();
}

// Goes from the innermost scope to the base and takes that too, which leaves the sheet's overlay
// as it was before the first push.
void resetFilterScopes(FilterRun& run) {
    ++run.scopeEpoch;
    while (!run.scopes.empty()) {
        if (run.sheet && run.sheet->symbols)
            run.sheet->symbols->overlay = run.scopes.back().previousOverlay;
        releaseScopeTable(std::move(run.scopes.back().table));
        run.scopes.pop_back();
    }
}

// Tells the debugger that the open calls end, innermost first, but leaves scopes and blocks in
// place. It reads the scope tables, so it must run before they are reset, and the base scope must
// exist. With base, A and B open, scope starts at 2: leaving B shows A's table, leaving A shows
// null.
void leaveOpenFilterCalls(FilterRun& run) {
    // Every call pushed one scope over the base scope.
    std::size_t scope = run.scopes.size() - 1;
    for (auto block = run.blocks.rbegin(); block != run.blocks.rend(); ++block) {
        if (block->kind != FilterBlockKind::kCall)
            continue;
        // Only calls that the debugger entered are reported, and the flag is cleared so that a
        // second pass reports none twice. The index drops for unreported calls as well, since they
        // pushed a scope too.
        if (block->debugEntered)
            debugLeaveSub(callerLocals(run, scope - 1));
        block->debugEntered = false;
        --scope;
    }
}

// Open kCall blocks hold plain pointers to these objects, so none may be used after this.
void clearFilterSubroutines(FilterRun& run) {
    run.subroutines.clear();
}

// The subroutine is registered only at the very end, so a failed definition leaves no entry
// behind. The body is not run or checked here apart from the search for its end.
int defineFilterSubroutine(FilterRun& run, const std::string& argument) {
    auto subroutine = std::make_unique<FilterSubroutine>();
    subroutine->name = nameBeforeParenthesis(argument);
    const std::string& name = subroutine->name;
    if (name.empty()) {
        reportRunError(run, "Empty subroutine name found.");
        return 0;
    }
    if (isBodyCommand(name)) {
        reportRunError(run, "The name %s cannot be used for a subroutine.", name.c_str());
        return 0;
    }
    if (run.subroutines.count(lowered(name))) {
        reportRunError(run, "Filter Subroutine %s is already defined.", name.c_str());
        return 0;
    }
    const std::size_t open = argument.find('(');
    if (open != std::string::npos) {
        const std::size_t close = argument.find(')', open);
        if (close == std::string::npos) {
            reportRunError(run, "Missing ')' in @sub definition for %s", name.c_str());
            return 0;
        }
        // For "Total(a, b)" the parentheses are at 5 and 10, which gives the 4 characters "a, b".
        const std::string list = argument.substr(open + 1, close - open - 1);
        // "()" and "( )" mean no parameters, whereas "(a,)" fails on the empty name after the
        // comma.
        if (!trimWhiteSpace(list).empty()) {
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = list.find(',', start);
                const std::string parameter = trimWhiteSpace(list.substr(start, comma - start));
                if (parameter.empty()) {
                    reportRunError(run, "Empty argument names not allowed in @sub definition: %s",
                                   name.c_str());
                    return 0;
                }
                // Case is ignored here, so "a" and "A" count as the same parameter.
                for (const std::string& other : subroutine->parameters)
                    if (equalTextNoCase(other, parameter)) {
                        reportRunError(run, "Duplicate argument name %s on subroutine %s",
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
    // Must be taken before the loop below, which moves the reading position past the body.
    subroutine->body = currentFilterPosition(run);
    subroutine->line = run.debugLine;
    for (;;) {
        bool failed = false;
        const FilterLine* read = readFilterLine(run, failed);
        // Null stands for both the end of the filter and a failed read; the missing endsub is
        // reported only for the first.
        if (read == nullptr) {
            if (!failed)
                reportRunError(run, "Missing endsub for %s", name.c_str());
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
            reportRunError(run, "@sub found before @endsub in %s. Probably missing @endsub for %s.",
                           name.c_str(), name.c_str());
            return 0;
        }
    }
    // The name refers into the subroutine object on the heap, which stays where it is when its
    // pointer is moved into the map.
    run.subroutines.emplace(lowered(name), std::move(subroutine));
    return 1;
}

// Returning 1 means that the body is read next, not that it has run. Arguments go into a table of
// their own first, so an error in them leaves scopes and blocks untouched.
int callFilterSubroutine(FilterRun& run, const std::string& argument) {
    const std::string name = nameBeforeParenthesis(argument);
    const auto found = run.subroutines.find(lowered(name));
    if (found == run.subroutines.end()) {
        reportRunError(run, "Filter subroutine %s is not defined.", name.c_str());
        return 0;
    }
    const FilterSubroutine& subroutine = *found->second;
    // All open calls are checked, so A calling B calling A is refused as well as A calling itself.
    for (const FilterBlock& block : run.blocks)
        if (block.kind == FilterBlockKind::kCall && block.subroutine == &subroutine) {
            reportRunError(run, "Subroutine %s called recursively.", subroutine.name.c_str());
            return 0;
        }
    std::unique_ptr<SymbolTable> table = createSymbolTable();
    if (!table)
        return 0;
    table->owner = run.sheet;
    const std::size_t open = argument.find('(');
    if (open != std::string::npos) {
        std::vector<std::string> arguments;
        if (!readCallArguments(run, std::string_view(argument).substr(open + 1), arguments))
            return 0;
        // "F()" is read as one empty argument. It is dropped only for a subroutine without
        // parameters; otherwise it is counted and evaluated like the rest.
        if (arguments.size() == 1 && arguments[0].empty() && subroutine.parameters.empty())
            arguments.clear();
        if (arguments.size() > subroutine.parameters.size()) {
            reportRunError(run, "Too many parameters found for %s.", subroutine.name.c_str());
            return 0;
        }
        if (arguments.size() < subroutine.parameters.size()) {
            reportRunError(run, "Incorrect number of parameters in call to %s.",
                           subroutine.name.c_str());
            return 0;
        }
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            ExprValue value;
            // The new scope is not pushed yet, so arguments read the caller's names: in F(x),
            // where F's own parameter is x too, the caller's x is meant.
            const bool evaluated =
                run.currentItem
                    ? evaluateFilterExpressionFor(run, run.currentItem, arguments[i], value)
                    : evaluateFilterExpression(run, arguments[i], value);
            if (!evaluated) {
                reportRunError(run, "Error in argument expression: %s", arguments[i].c_str());
                return 0;
            }
            const std::string& parameter = subroutine.parameters[i];
            if (findOwnSymbol(*table, parameter)) {
                reportRunError(run, "Subroutine parameter %s already defined.", parameter.c_str());
                return 0;
            }
            // The parameter starts as "0" and then receives the result, not the argument's
            // formula, so it does not follow later changes of what the formula read.
            ExprSymbol* symbol = defineVariable(*table, parameter, "0", nullptr, nullptr, nullptr);
            if (!symbol || setVariableValue(*table, symbol, value) != 0) {
                reportRunError(run, "Unable to define %s for subroutine %s", parameter.c_str(),
                               subroutine.name.c_str());
                return 0;
            }
        }
    }
    FilterBlock frame;
    frame.kind = FilterBlockKind::kCall;
    frame.subroutine = &subroutine;
    // Taken before the jump to the body, as this is where @endsub goes back to.
    frame.returnTo = currentFilterPosition(run);
    if (!pushFilterScope(run, std::move(table)))
        return 0;
    ScriptDebugFrame debugFrame;
    debugFrame.label = subroutine.name;
    debugFrame.scriptName = run.filterName;
    debugFrame.line = subroutine.line;
    // The base scope is shown as the frame's main table and the call's new scope as its locals, so
    // the scope must have been pushed by now.
    debugFrame.table = run.scopes.front().table.get();
    debugFrame.locals = run.scopes.back().table.get();
    debugFrame.source = debugFrame.destination = run.sheet;
    frame.debugEntered = debugEnterSub(debugFrame) != 0;
    run.blocks.push_back(std::move(frame));
    gotoFilterPosition(run, subroutine.body);
    return 1;
}

// Undoes a call in reverse order: block, scope, debugger frame, then position. Only kIf blocks are
// dropped on the way; any other kind above the call makes @endsub an error.
int endFilterSubroutine(FilterRun& run, const std::string& argument) {
    // An if left open inside the subroutine ends with it.
    while (!run.blocks.empty() && run.blocks.back().kind == FilterBlockKind::kIf)
        run.blocks.pop_back();
    if (run.blocks.empty() || run.blocks.back().kind != FilterBlockKind::kCall) {
        reportRunError(run, "@endsub encountered outside subroutine definition.");
        return 0;
    }
    // Moved out because pop_back destroys the block, while its subroutine and return position are
    // needed further down.
    const FilterBlock frame = std::move(run.blocks.back());
    run.blocks.pop_back();
    popFilterScope(run);
    // The scope is already popped, so the last index is the caller's; it is 0 when the filter
    // itself made the call, and no locals are shown.
    if (frame.debugEntered)
        debugLeaveSub(callerLocals(run, run.scopes.size() - 1));
    const std::string given = trimWhiteSpace(argument);
    // The name after @endsub is optional and compared without regard to case. On a mismatch the
    // position is not moved back and the result is 0.
    if (!given.empty() && !equalTextNoCase(given, frame.subroutine->name)) {
        reportRunError(run, "The name on @endsub (%s) does not match the current subroutine (%s)",
                       given.c_str(), frame.subroutine->name.c_str());
        return 0;
    }
    gotoFilterPosition(run, frame.returnTo);
    return 1;
}
