#include "scripts/script_subroutines.h"

#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/arrays_functions.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "scripts/script_compiled_block.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_expand.h"
#include "scripts/script_statements.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>
#include <vector>

// Outside the unnamed namespace: the list, declared for the sheet, holds it.
struct Subroutine {
    std::string name;
    std::string body;         // from after its "{" through its "}"
    std::uint64_t bodyId = 0; // the body's id in the run's memo of readings
    std::string scriptName;
    int32_t firstLine = 0;
    std::vector<std::string> parameters;
    bool running = false;
    // The parameters and locals of the running call. A table that held only
    // the parameters, as plain values, is kept for the next call, which sets
    // them anew: making a table and its symbols cost more than most bodies.
    std::unique_ptr<SymbolTable> locals;
    std::uint64_t localsId = 0;                // what no other table of locals has
    std::vector<ExprSymbol*> parameterSymbols; // of a kept table, one a parameter
    // The resolver that finds a call's locals: made once, and traded with
    // the table's own for the length of each call, so that while a call
    // runs this holds the resolver it falls back on.
    NameResolver resolver;
};

namespace {

constexpr std::size_t kMaxSubroutineName = 63;

std::string nameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

// Looks keys up by a view, so that finding a subroutine, which every call
// does, makes no string. Outside the unnamed namespace: the list holds it.
struct SubroutineKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
        return std::hash<std::string_view>{}(key);
    }
};

struct SubroutineList {
    std::unordered_map<std::string, std::unique_ptr<Subroutine>, SubroutineKeyHash, std::equal_to<>>
        byName;
    // Goes up whenever a subroutine comes or goes, so that compiled calls
    // know the one they found still stands.
    std::uint64_t changes = 0;
};

namespace {

SubroutineList* currentList = nullptr;
Subroutine* currentFrame = nullptr;

Subroutine* findSubroutine(std::string_view name) {
    // No subroutine has a longer name.
    if (currentList == nullptr || currentList->byName.empty() || name.size() > kMaxSubroutineName)
        return nullptr;
    char key[kMaxSubroutineName];
    for (std::size_t i = 0; i < name.size(); ++i)
        key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    const auto found = currentList->byName.find(std::string_view(key, name.size()));
    return found != currentList->byName.end() ? found->second.get() : nullptr;
}

void deleteSubroutineList(SubroutineList* list) {
    std::unique_ptr<SubroutineList> owned(list);
}

// Reads "(" name, name ... ")" after a subroutine's name; code is the token
// that followed the name and receives the one after the list.
const char* readParameters(ScriptContext& context, const char* position, Subroutine& sub,
                           int& code) {
    for (int index = 1;; ++index) {
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptCloseParen && index == 1)
            break;
        if (code != kScriptValue) {
            scriptError("Illegal parameter name: parameter %d", index);
            return nullptr;
        }
        sub.parameters.push_back(context.token);
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptCloseParen)
            break;
        if (code != kScriptComma) {
            scriptError("Expected comma after parameter %d", index);
            return nullptr;
        }
    }
    return readToken(position, context.token, kScriptBufferSize, code);
}

// One argument of a call: raw text up to "," or ")" outside parentheses and
// quotes; the delimiter goes to found.
const char* readArgument(const char* position, std::string& text, char& found) {
    ScriptRunState& state = scriptRunState();
    text.clear();
    int depth = 0;
    bool quoted = false;
    for (;; ++position) {
        const char c = *position;
        if (c == '\0' || (c == ';' && !quoted)) {
            scriptError("Missing ) in subroutine call.");
            return nullptr;
        }
        if (c == '\n')
            ++state.line;
        if (c == '"')
            quoted = !quoted;
        if (!quoted) {
            if (c == '(')
                ++depth;
            else if (depth == 0 && (c == ',' || c == ')')) {
                found = c;
                text = trimWhiteSpace(text);
                return position + 1;
            }
            if (c == ')')
                --depth;
        }
        if (text.size() >= kScriptBufferSize - 1)
            return nullptr; // reported by the caller with the argument's number
        text += c;
    }
}

// A parameter or local holds a value, never a formula: a new one is made
// with its value at once instead of compiling a formula for it first.
ExprSymbol* newLocal(SymbolTable& locals, const std::string& name) {
    if (findOwnSymbol(locals, name) != nullptr || isReservedName(name.substr(0, kMaxSymbolName)))
        return defineVariable(locals, name, "0", nullptr, nullptr, nullptr);
    ExprSymbol* symbol = addSymbol(locals, name);
    if (symbol != nullptr)
        symbol->flags = kSymbolEvaluated;
    return symbol;
}

bool setLocal(SymbolTable& locals, const std::string& name, const ExprValue& value) {
    ExprSymbol* symbol = newLocal(locals, name);
    return symbol != nullptr && setVariableValue(locals, symbol, value) == 0;
}

// A symbol that holds a value and nothing else: what a parameter bound by
// setLocal is, unless the body made more of it.
bool isPlainValue(const ExprSymbol& symbol) {
    return symbol.kind == kSymbolVariable &&
           (symbol.flags & ~(kSymbolEvaluated | kSymbolConstant)) == 0 && symbol.code.empty() &&
           symbol.dependants.empty() && symbol.callback == nullptr &&
           symbol.owningItem() == nullptr && symbol.callbackArgument() == nullptr;
}

// Whether a call's table may serve the next call: it holds the symbols that
// binding the arguments made (no statement deletes a parameter, so the same
// number means the same symbols), as plain values, and nothing else. With
// no symbol come or gone since generation, its symbols are the parameters'
// (one a parameter, none missing), and only those are looked at.
bool holdsOnlyParameters(const SymbolTable& locals, std::size_t parameterSymbols,
                         std::uint64_t generation, const std::vector<ExprSymbol*>& parameters) {
    if (locals.symbols.size() != parameterSymbols || locals.valueTables || locals.nameResolver ||
        locals.nameBinder || locals.overlay != nullptr || locals.recomputationHooks != nullptr)
        return false;
    auto plain = [](const ExprSymbol* symbol) { return isPlainValue(*symbol); };
    if (locals.symbols.generation() == generation &&
        std::find(parameters.begin(), parameters.end(), nullptr) == parameters.end())
        return std::all_of(parameters.begin(), parameters.end(), plain);
    return std::all_of(locals.symbols.begin(), locals.symbols.end(), plain);
}

// Binds the value to the parameter of that place (from 1) in the locals: a
// new table, or one kept from the last call whose parameters are kept (one
// a parameter, else none).
bool bindValue(Subroutine& sub, SymbolTable& locals, const std::vector<ExprSymbol*>& kept,
               std::size_t index, const ExprValue& value) {
    const std::string& parameter = sub.parameters[index - 1];
    const bool set = kept.empty() ? setLocal(locals, parameter, value)
                                  : setVariableValue(locals, kept[index - 1], value) == 0;
    if (!set) {
        scriptError("Error defining %s", parameter.c_str());
        return false;
    }
    return true;
}

// Binds the argument of that place (from 1), its raw text expanded and
// evaluated in the caller's context, as bindValue does.
bool bindArgument(ScriptContext& context, Subroutine& sub, SymbolTable& locals,
                  const std::vector<ExprSymbol*>& kept, std::size_t index,
                  const std::string& text) {
    if (index > sub.parameters.size()) {
        scriptError("Too many parameters found for %s.", sub.name.c_str());
        return false;
    }
    ExprValue value;
    // Most arguments have nothing to expand.
    std::string expanded;
    const bool plain = text.find('$') == std::string::npos;
    if (!plain) {
        expanded = text;
        if (!expandScriptExpression(context, expanded, kScriptBufferSize))
            return false;
    }
    if (evaluateScriptExpression(context, plain ? text : expanded, value) != 0) {
        scriptError("Error in argument expression: %s", text.c_str());
        return false;
    }
    return bindValue(sub, locals, kept, index, value);
}

bool wrongArgumentCount(const Subroutine& sub) {
    scriptError("Incorrect number of parameters in call to %s.", sub.name.c_str());
    return false;
}

// Reads the arguments and binds each as bindArgument does; bound counts
// them. shape, when given, receives each argument's text and the lines
// passed from callLine through its end.
const char* bindArguments(ScriptContext& context, const char* position, Subroutine& sub,
                          SymbolTable& locals, const std::vector<ExprSymbol*>& kept,
                          std::size_t& bound, ScriptCallReading* shape, int32_t callLine) {
    ScriptRunState& state = scriptRunState();
    bound = 0;
    const char* after = skipBlanks(position);
    if (*after == ')')
        return after + 1;
    for (std::size_t index = 1;; ++index) {
        std::string text;
        char found = 0;
        position = readArgument(position, text, found);
        if (position == nullptr) {
            if (!state.messageShown)
                scriptError("Argument %d is too long.", static_cast<int>(index));
            return nullptr;
        }
        if (!bindArgument(context, sub, locals, kept, index, text))
            return nullptr;
        bound = index;
        if (shape != nullptr) {
            shape->arguments.push_back(std::move(text));
            shape->argumentLines.push_back(state.line - callLine);
        }
        if (found == ')')
            return index == sub.parameters.size() || wrongArgumentCount(sub) ? position : nullptr;
    }
}

// Binds the arguments a call read before, from callLine on; bound counts
// them.
bool bindReadArguments(ScriptContext& context, const ScriptCallReading& shape, Subroutine& sub,
                       SymbolTable& locals, const std::vector<ExprSymbol*>& kept,
                       std::size_t& bound, int32_t callLine) {
    ScriptRunState& state = scriptRunState();
    bound = 0;
    for (std::size_t index = 1; index <= shape.arguments.size(); ++index) {
        state.line = callLine + shape.argumentLines[index - 1];
        if (!bindArgument(context, sub, locals, kept, index, shape.arguments[index - 1]))
            return false;
        bound = index;
    }
    return true;
}

// What a call changes, put back however it ends.
class CallFrame {
  public:
    // locals: the call's table, its arguments bound.
    CallFrame(ScriptContext& context, Subroutine& sub, const SymbolTable& locals)
        : state_(scriptRunState()), table_(*context.table), sub_(sub), outer_(currentFrame),
          line_(state_.line), renamed_(state_.scriptName != sub.scriptName),
          parameterSymbols_(locals.symbols.size()), localsGeneration_(locals.symbols.generation()) {
        sub_.running = true;
        // Messages name the body's script: most calls stay in the caller's.
        if (renamed_) {
            scriptName_ = std::move(state_.scriptName);
            state_.scriptName = sub_.scriptName;
        }
        if (!sub_.resolver) {
            Subroutine& owner = sub_;
            sub_.resolver = [&owner](const std::string& name, ExprValue& value) {
                if (currentFrame != nullptr && currentFrame->locals) {
                    if (const ExprSymbol* symbol = findOwnSymbol(*currentFrame->locals, name))
                        return getVariableValue(symbol, value) == 0;
                }
                // The table's own resolver, traded in for the call.
                return owner.resolver ? owner.resolver(name, value) : false;
            };
        }
        table_.nameResolver.swap(sub_.resolver);
    }
    ~CallFrame() {
        table_.nameResolver.swap(sub_.resolver);
        if (sub_.locals && !parametersStayPlain_ &&
            !holdsOnlyParameters(*sub_.locals, parameterSymbols_, localsGeneration_,
                                 sub_.parameterSymbols)) {
            sub_.locals.reset();
            sub_.parameterSymbols.clear();
        }
        sub_.running = false;
        currentFrame = outer_;
        state_.line = line_;
        // The caller's script is named again, whatever the body named.
        if (renamed_)
            state_.scriptName = std::move(scriptName_);
        else if (state_.scriptName != sub_.scriptName)
            state_.scriptName = sub_.scriptName;
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    // The call's table still holds only its parameters, as plain values,
    // without looking: it served the last call, and only values were set.
    void parametersStayPlain() { parametersStayPlain_ = true; }

  private:
    ScriptRunState& state_;
    SymbolTable& table_;
    Subroutine& sub_;
    Subroutine* outer_;
    int32_t line_;
    bool renamed_;
    std::string scriptName_; // the caller's, when renamed_
    std::size_t parameterSymbols_;
    std::uint64_t localsGeneration_;
    bool parametersStayPlain_ = false;
};

// Runs the body, compiled when it can be (body: its compiled block, found
// at the first call); false when it failed other than by "return".
// onlyValues: the body ran compiled, its operations setting nothing but
// values.
bool runBody(ScriptContext& context, Subroutine& sub, ExprValue& result, ScriptCompiledBlock** body,
             bool& onlyValues) {
    ScriptRunState& state = scriptRunState();
    state.line = sub.firstLine;
    currentFrame = &sub;
    const ScriptTextScope textScope(state.textMemo, sub.bodyId, sub.body);
    const char* start = sub.body.c_str();
    ScriptCompiledBlock* block = body != nullptr ? *body : nullptr;
    if (block == nullptr) {
        block = scriptBlockAt(state.textMemo, start);
        if (body != nullptr)
            *body = block;
    }
    bool wholeCompiled = false;
    const char* end = runScriptBlock(
        context, state.textMemo, block, start, sub.firstLine, kScriptCloseBrace,
        [&](const char* position) {
            int code = 0;
            return runStatementsUntil(context, position, {kScriptCloseBrace, kScriptEndOfText},
                                      code);
        },
        &wholeCompiled);
    onlyValues = wholeCompiled && block->writesOnlyValues;
    if (end != nullptr) {
        result = ExprValue(int32_t{0});
        return true;
    }
    if (!state.returned)
        return false;
    result = std::move(state.returnValue);
    state.returned = false;
    state.messageShown = false;
    return true;
}

} // namespace

SymbolTable* currentLocals() {
    return currentFrame != nullptr ? currentFrame->locals.get() : nullptr;
}

ScriptLocalsIdentity currentLocalsIdentity() {
    if (currentFrame == nullptr || !currentFrame->locals)
        return {};
    return {currentFrame->locals.get(), currentFrame->localsId};
}

SubroutineList* getSubroutineList() {
    return currentList;
}

SubroutineList* setSubroutineList(SubroutineList* list) {
    return std::exchange(currentList, list);
}

OwnedSubroutineList newSubroutineList() {
    return OwnedSubroutineList(std::make_unique<SubroutineList>().release(), deleteSubroutineList);
}

SubroutineList& sheetSubroutines(CharacterSheet& sheet) {
    if (!sheet.subroutines)
        sheet.subroutines = newSubroutineList();
    return *sheet.subroutines;
}

void freeSubroutines(SubroutineList& list) {
    list.byName.clear();
    ++list.changes;
}

ScriptSubroutineStamp currentSubroutineStamp() {
    if (currentList == nullptr)
        return {};
    return {currentList, currentList->changes};
}

Subroutine* findScriptSubroutine(std::string_view name) {
    return findSubroutine(name);
}

bool isSubroutineDefined(std::string_view name) {
    return findSubroutine(trimWhiteSpace(name)) != nullptr;
}

bool isInSubroutine() {
    return currentFrame != nullptr;
}

ExprSymbol* lookupScriptSymbol(SymbolTable& table, const std::string& name) {
    if (currentFrame != nullptr && currentFrame->locals)
        if (ExprSymbol* symbol = findOwnSymbol(*currentFrame->locals, name))
            return symbol;
    return findSymbol(table, name);
}

SymbolTable& scriptSymbolHome(SymbolTable& table, const ExprSymbol* symbol) {
    if (currentFrame != nullptr && currentFrame->locals && symbol != nullptr &&
        findOwnSymbol(*currentFrame->locals, symbol->name) == symbol)
        return *currentFrame->locals;
    return table;
}

ExprSymbol* lookupBoundScriptSymbol(SymbolTable& table, const std::string& name,
                                    ScriptNameBinding& binding, SymbolTable*& home) {
    const ScriptLocalsIdentity locals = currentLocalsIdentity();
    if (!scriptLookupStampHolds(binding.stamp, table, locals)) {
        binding.symbol = lookupScriptSymbol(table, name);
        binding.home = &scriptSymbolHome(table, binding.symbol);
        binding.stamp = scriptLookupStamp(table, locals);
    }
    home = binding.home;
    return binding.symbol;
}

int defineLocal(ScriptContext& context, const std::string& name, const std::string& initial) {
    if (currentFrame == nullptr || !currentFrame->locals)
        return 0;
    SymbolTable& locals = *currentFrame->locals;
    const std::string base = trimWhiteSpace(std::string_view(name).substr(0, name.find('[')));
    if (findOwnSymbol(locals, base) != nullptr) {
        scriptError("Local variable named %s already exists.", base.c_str());
        return 0;
    }
    if (name.find('[') != std::string::npos) {
        if (defineArray(locals, name, initial.empty() ? "0" : initial) != nullptr)
            return 1;
        scriptError("Unable to define local variable %s (%s)", name.c_str(),
                    exprErrorText().c_str());
        return 0;
    }
    // A local keeps the value its formula has now, not the formula.
    ExprValue value;
    if (evaluateScriptExpression(context, initial.empty() ? "0" : initial, value) != 0 ||
        !setLocal(locals, base, value)) {
        scriptError("Unable to define local variable %s (%s)", name.c_str(),
                    exprErrorText().c_str());
        return 0;
    }
    return 1;
}

const char* executeSub(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    int code = 0;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position == nullptr)
        return nullptr;
    if (code != kScriptValue || context.token.size() > kMaxSubroutineName) {
        scriptError("Expected subroutine name");
        return nullptr;
    }
    if (currentList == nullptr) {
        scriptError("Subroutine may not be define here.");
        return nullptr;
    }
    auto sub = std::make_unique<Subroutine>();
    sub->name = context.token;
    if (findSubroutine(sub->name) != nullptr) {
        scriptError("Subroutine %s redefined", sub->name.c_str());
        return nullptr;
    }
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position != nullptr && code == kScriptOpenParen)
        position = readParameters(context, position, *sub, code);
    if (position == nullptr)
        return nullptr;
    if (code != kScriptOpenBrace) {
        scriptError("Expected { for subroutine definition.");
        return nullptr;
    }
    sub->firstLine = state.line;
    sub->scriptName = state.scriptName;
    const char* bodyStart = position;
    do {
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptEndOfText) {
            scriptError("Missing } at end of subroutine definition");
            return nullptr;
        }
    } while (code != kScriptCloseBrace);
    sub->body.assign(bodyStart, position);
    sub->bodyId = state.textMemo.newTextId();
    std::string key = nameKey(sub->name);
    currentList->byName.emplace(std::move(key), std::move(sub));
    ++currentList->changes;
    return position;
}

namespace {

// The subroutine a call names, or none after the message.
Subroutine* subroutineToCall(const std::string& name) {
    Subroutine* sub = findSubroutine(name);
    if (sub == nullptr) {
        scriptError("Subroutine %s undefined.", name.c_str());
        return nullptr;
    }
    if (sub->running) {
        scriptError("Recursive subroutine call: %s.", sub->name.c_str());
        return nullptr;
    }
    return sub;
}

// The table a call's parameters and locals go to, taken out of the
// subroutine while the arguments are evaluated, which may call it too.
struct CallLocals {
    std::unique_ptr<SymbolTable> table;
    std::uint64_t id = 0;
    bool kept = false;
    std::vector<ExprSymbol*> parameterSymbols;
};

bool takeLocals(ScriptContext& context, Subroutine& sub, CallLocals& locals) {
    locals.kept = sub.locals != nullptr;
    locals.table = locals.kept ? std::move(sub.locals) : createSymbolTable();
    locals.id = locals.kept ? sub.localsId : ++scriptRunState().localsTablesMade;
    locals.parameterSymbols = std::move(sub.parameterSymbols);
    sub.parameterSymbols.clear();
    if (!locals.table) {
        scriptError("Out of memory in subroutine definition");
        return false;
    }
    locals.table->owner = context.table->owner;
    return true;
}

void keepLocals(Subroutine& sub, CallLocals& locals) {
    sub.locals = std::move(locals.table);
    sub.localsId = locals.id;
    sub.parameterSymbols = std::move(locals.parameterSymbols);
}

// A call whose arguments failed to bind.
bool abandonCall(Subroutine& sub, CallLocals& locals) {
    if (locals.kept) // every call sets each parameter anew
        keepLocals(sub, locals);
    return false;
}

// Runs the body, the arguments bound; its value goes to result when given.
// body: as runBody takes it.
bool runCall(ScriptContext& context, Subroutine& sub, CallLocals& locals, ExprValue* result,
             ScriptCompiledBlock** body = nullptr) {
    if (!locals.kept)
        for (const std::string& parameter : sub.parameters)
            locals.parameterSymbols.push_back(findOwnSymbol(*locals.table, parameter));
    ExprValue value;
    {
        SymbolTable* const callerLocals = currentLocals();
        CallFrame frame(context, sub, *locals.table);
        keepLocals(sub, locals);
        ScriptDebugFrame debugFrame;
        debugFrame.label = sub.name;
        debugFrame.scriptName = sub.scriptName;
        debugFrame.line = sub.firstLine;
        debugFrame.table = context.table;
        debugFrame.locals = sub.locals.get();
        debugFrame.source = context.source;
        debugFrame.destination = context.destination;
        const ScriptDebugScope debugScope(debugFrame, callerLocals);
        bool onlyValues = false;
        if (!runBody(context, sub, value, body, onlyValues))
            return false;
        if (locals.kept && onlyValues)
            frame.parametersStayPlain();
    }
    if (result != nullptr)
        *result = std::move(value);
    return true;
}

// A call at position; shape, when given, receives what was read.
const char* readAndCall(ScriptContext& context, const char* position, ExprValue* result,
                        ScriptCallReading* shape) {
    const ScriptNesting nesting;
    if (!nesting.ok() || pollCancel())
        return nullptr;
    const int32_t callLine = scriptRunState().line;
    int code = 0;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position == nullptr)
        return nullptr;
    if (code != kScriptValue || context.token.size() > kMaxSubroutineName) {
        scriptError("Expected subroutine name");
        return nullptr;
    }
    Subroutine* sub = subroutineToCall(context.token);
    if (sub == nullptr)
        return nullptr;
    if (shape != nullptr)
        shape->name = context.token;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position == nullptr)
        return nullptr;
    if (code != kScriptOpenParen) {
        scriptError("Missing parameters in call to %s.", sub->name.c_str());
        return nullptr;
    }
    CallLocals locals;
    if (!takeLocals(context, *sub, locals))
        return nullptr;
    std::size_t bound = 0;
    position = bindArguments(context, position, *sub, *locals.table, locals.parameterSymbols, bound,
                             shape, callLine);
    if (position != nullptr && bound < sub->parameters.size())
        position = wrongArgumentCount(*sub) ? position : nullptr;
    if (position == nullptr) {
        abandonCall(*sub, locals);
        return nullptr;
    }
    position = skipBlanks(position);
    if (*position == ';')
        ++position;
    return runCall(context, *sub, locals, result) ? position : nullptr;
}

// A call read before, as readAndCall would make it.
bool callAsRead(ScriptContext& context, const ScriptCallReading& shape, ExprValue* result) {
    const ScriptNesting nesting;
    if (!nesting.ok() || pollCancel())
        return false;
    ScriptRunState& state = scriptRunState();
    const int32_t callLine = state.line;
    Subroutine* sub = subroutineToCall(shape.name);
    if (sub == nullptr)
        return false;
    CallLocals locals;
    if (!takeLocals(context, *sub, locals))
        return false;
    std::size_t bound = 0;
    if (!bindReadArguments(context, shape, *sub, *locals.table, locals.parameterSymbols, bound,
                           callLine) ||
        (bound < sub->parameters.size() && !wrongArgumentCount(*sub)))
        return abandonCall(*sub, locals);
    state.line = callLine + shape.lines;
    return runCall(context, *sub, locals, result);
}

} // namespace

const char* callSubroutine(ScriptContext& context, const char* position, ExprValue* result) {
    return readAndCall(context, position, result, nullptr);
}

bool callSubroutineText(ScriptContext& context, const std::string& text, ExprValue& result) {
    ScriptRunState& state = scriptRunState();
    if (const ScriptCallReading* shape = state.textMemo.findCall(text))
        return callAsRead(context, *shape, &result);
    // A name with "$" may stand for the current item's: read each time.
    const bool keep = text.find('$') == std::string::npos;
    ScriptCallReading shape;
    const int32_t line = state.line;
    if (readAndCall(context, text.c_str(), &result, keep ? &shape : nullptr) == nullptr)
        return false;
    shape.lines = state.line - line;
    if (keep)
        state.textMemo.keepCall(text, std::move(shape));
    return true;
}

namespace {

// Makes a call whose body only returns code on numbers over its parameters
// by running its arguments' code and that code, when nothing could tell it
// from the whole call: the body ready to run compiled (so no debugger), and
// the call's table kept from the last call, which left it holding only its
// parameters as plain values, so that binding a value cannot fail. Code on
// numbers reads no item, calls nothing and shows no message, so that
// running it again is harmless: false when some code is not such (or does
// not run on these values), and the whole call is to be made.
bool callReturnOnNumbers(ScriptContext& context, ScriptCompiledOperation& call,
                         const ScriptLocalsIdentity& callerLocals, ExprValue& result) {
    ScriptRunState& state = scriptRunState();
    Subroutine& sub = *call.callee;
    if (!sub.locals || call.calleeBody == nullptr || state.conversionCancelled ||
        state.nesting >= kMaxScriptNesting ||
        sub.parameterSymbols.size() != call.expressions.size())
        return false;
    ScriptKeptExpression* returned = readyReturnedExpression(*call.calleeBody);
    if (returned == nullptr)
        return false;
    using NumberRun = ScriptExpressions::NumberRun;
    SymbolTable& table = *context.table;
    ExprValue value;
    for (std::size_t index = 0; index < call.expressions.size(); ++index)
        if (context.expressions.runKeptOnNumbers(table, callerLocals, call.expressions[index],
                                                 value) != NumberRun::ran ||
            setVariableValue(*sub.locals, sub.parameterSymbols[index], value) != 0)
            return false;
    if (context.expressions.runKeptOnNumbers(table, {sub.locals.get(), sub.localsId}, *returned,
                                             value) != NumberRun::ran)
        return false;
    result = std::move(value);
    // As a return leaves the run.
    state.messageShown = false;
    return true;
}

} // namespace

ScriptCallOutcome callCompiledSubroutine(ScriptContext& context, ScriptCompiledOperation& call,
                                         const ScriptLocalsIdentity& callerLocals,
                                         ExprValue& result) {
    ScriptRunState& state = scriptRunState();
    Subroutine& sub = *call.callee;
    // What the text reports (a recursive call, a wrong count) it also makes.
    if (sub.running || call.expressions.size() != sub.parameters.size())
        return ScriptCallOutcome::handBack;
    const ScriptNesting nesting;
    if (!nesting.ok() || pollCancel())
        return ScriptCallOutcome::failed;
    if (callReturnOnNumbers(context, call, callerLocals, result))
        return ScriptCallOutcome::done;
    const int32_t callLine = state.line;
    CallLocals locals;
    if (!takeLocals(context, sub, locals))
        return ScriptCallOutcome::failed;
    for (std::size_t index = 1; index <= call.expressions.size(); ++index) {
        state.line = callLine + call.argumentLines[index - 1];
        ScriptKeptExpression& argument = call.expressions[index - 1];
        ExprValue value;
        if (context.expressions.evaluateKept(*context.table, callerLocals, state.currentItem,
                                             argument, value, state.expressionCompilations) != 0) {
            scriptError("Error in argument expression: %s", argument.text().c_str());
            abandonCall(sub, locals);
            return ScriptCallOutcome::failed;
        }
        if (!bindValue(sub, *locals.table, locals.parameterSymbols, index, value)) {
            abandonCall(sub, locals);
            return ScriptCallOutcome::failed;
        }
    }
    state.line = callLine + call.callLines;
    return runCall(context, sub, locals, &result, &call.calleeBody) ? ScriptCallOutcome::done
                                                                    : ScriptCallOutcome::failed;
}
