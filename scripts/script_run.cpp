/*
 * Runs script text against one or two character sheets. execScript, runMenuScript and
 * runConversionScript each refuse to start while another run is in progress, then hold a RunGuard,
 * pick a symbol table and subroutine list, and hand a ScriptContext to runScriptBody. That loop
 * reads a token and gives it to executeStatement, which returns the position after the statement,
 * or null to stop; runStatementsUntil does the same for the statements of a block. They share the
 * one scriptRunState(), which holds the text, the current line and the items in hand, and which
 * the guard resets when the run ends.
 */
#include "scripts/script_run.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "expr/symbol_table.h"
#include "itemtree/item_visitor.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_dialog.h"
#include "scripts/script_file.h"
#include "scripts/script_skip.h"
#include "scripts/script_statements.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_tokens.h"
#include "scripts/script_windows.h"
#include "scripts/sheet_copy.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"

#include <algorithm>

bool levelWarningsEnabled = true;

namespace {

constexpr int kMaxExecsPerRun = 1000;

} // namespace

namespace {

// Takes one token as the statement's text and then a semicolon if there is one. When the next
// token is something else, its position and the line before it are put back, so that the main loop
// reads that token again.
const char* executeCopyright(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    int code = 0;
    position = readToken(position, context.token, kScriptBufferSize, code);
    if (position == nullptr || code == kScriptEndOfText)
        return position;
    const int line = state.line;
    const char* after = readToken(position, context.token, kScriptBufferSize, code);
    if (after != nullptr && code == kScriptSemicolon)
        return after;
    state.line = line;
    return after != nullptr ? position : nullptr;
}

// A value token starts a subroutine call or an assignment.
const char* executeValueStatement(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    if (const ScriptStatementReading* kept =
            state.textMemo.findStatement(ScriptReader::assignment, state.lastToken.position)) {
        state.line = state.lastToken.line;
        return executeReadAssignment(context, *kept);
    }
    // readToken overwrites lastToken and may move the line, so both are put back after this look
    // at the next token. "name (" is a call and anything else an assignment, and each is read
    // again from its first token.
    const ScriptTokenStart start = state.lastToken;
    int next = 0;
    if (readToken(position, context.token, kScriptBufferSize, next) == nullptr)
        return nullptr;
    state.lastToken = start;
    state.line = start.line;
    if (next == kScriptOpenParen)
        return callSubroutine(context, start.position, nullptr);
    return executeAssignment(context, start.position);
}

// True means the statement must not run, and the error has been given. The test is lastItemAdded;
// currentItem only changes the wording of the message.
bool needsItemForOption(int code) {
    if (code != kScriptAddoption && code != kScriptOption)
        return false;
    const ScriptRunState& state = scriptRunState();
    if (state.lastItemAdded != nullptr)
        return false;
    if (state.currentItem != nullptr)
        scriptError("No current item for option (processing %s)",
                    textOrEmpty(state.currentItem->name).c_str());
    else
        scriptError("No current item for option");
    return true;
}

// The table is made at the first use and stays with the sheet, so variables set by one execScript
// are there for the next on that sheet. Null when it could not be created.
SymbolTable* sheetScriptContext(CharacterSheet& sheet) {
    if (!sheet.scriptSymbols) {
        sheet.scriptSymbols = createSymbolTable();
        if (sheet.scriptSymbols)
            sheet.scriptSymbols->owner = &sheet;
    }
    return sheet.scriptSymbols.get();
}

// Leaves the run state idle whichever way a run ends.
class RunGuard {
  public:
    RunGuard() { ++scriptRunState().inProgress; }
    ~RunGuard() {
        // A window left behind would offer Pause and Cancel for a run that
        // has ended.
        closeScriptProgress();
        if (scriptWindows() != nullptr)
            scriptWindows()->runEnded();
        // These pointers and lists go because the sheets and items they refer to can be deleted
        // once the run is over. The flags of clearRunFlags are not touched here; the next run
        // resets them when it starts.
        ScriptRunState& state = scriptRunState();
        state.runKind = ScriptRunKind::conversion;
        state.singleSheet = false;
        state.text.clear();
        state.text.shrink_to_fit();
        state.currentItem = nullptr;
        state.optionItem = nullptr;
        state.lastItemAdded = nullptr;
        state.foreach = nullptr;
        state.currentOption = nullptr;
        state.convertedItems.clear();
        state.convertedOptions.clear();
        state.deletedRecords.clear();
        state.lastToken = ScriptTokenStart();
        state.resumePosition = nullptr;
        state.execPending = false;
        state.textMemo.clear();
        // Lowered last, so that isScriptRunning still says true while the windows are closed and
        // the state is cleared.
        --state.inProgress;
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
};

} // namespace

// True means the end of the text was reached; an error, an exit statement or a cancel gives false.
// execSubroutines is where subroutines go after an exec. execTable holds the table made for an
// exec; when it is null, the new text goes on with the variables of the run, as in a conversion.
bool runScriptBody(ScriptContext& context, const char* position,
                   std::unique_ptr<SymbolTable>* execTable, SubroutineList& execSubroutines) {
    ScriptRunState& state = scriptRunState();
    // The statements of the text are read once; exec puts another text in
    // its place.
    const ScriptTextScope textScope(state.textMemo, state.text);
    int execs = 0;
    for (;;) {
        int code = 0;
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return false;
        if (code == kScriptEndOfText)
            return true;
        // The first at the outermost level makes a conversion work on the
        // new sheet alone; runs on one sheet are single-sheet runs already.
        if (code == kScriptScriptmode) {
            if (!state.singleSheet) {
                state.singleSheet = true;
                context.source = context.destination;
            }
            continue;
        }
        position = executeStatement(context, position, code);
        if (position != nullptr)
            continue;
        // A null position has two meanings: with execPending set, exec has put a new text and
        // resumePosition into the state; without it the run stops. runStatementsUntil passes null
        // up too, so an exec inside a block unwinds to this point.
        if (!state.execPending)
            return false;
        state.execPending = false;
        // Scripts that exec each other would otherwise never end.
        if (++execs > kMaxExecsPerRun) {
            scriptError("More than %d exec statements in one run.", kMaxExecsPerRun);
            return false;
        }
        if (pollCancel())
            return false;
        position = state.resumePosition;
        // The new id keeps readings of the old text from being taken for this one, even if the new
        // buffer has the same addresses.
        state.textMemo.setText(ScriptTextSpan{state.textMemo.newTextId(), state.text.c_str(),
                                              state.text.c_str() + state.text.size()});
        // Subroutines of the text before are dropped when they are in this list. A run on one
        // sheet passes a separate list, so the caller's own is left alone; a conversion passes its
        // working list, which is emptied.
        freeSubroutines(execSubroutines);
        setSubroutineList(&execSubroutines);
        if (execTable == nullptr)
            continue;
        // The table the kept code was compiled in goes.
        context.expressions.clear();
        *execTable = createSymbolTable();
        if (!*execTable) {
            scriptError("Unable to create new context for exec.");
            return false;
        }
        (*execTable)->owner = context.destination;
        // context.table moves to the new table while the caller's stays as it was, so execScript
        // reads "canceled" from the sheet's table and not from that of a text started by exec.
        context.table = execTable->get();
    }
}

namespace {

int canceledVariable(SymbolTable& table) {
    ExprValue value;
    const ExprSymbol* symbol = findSymbol(table, "canceled");
    if (symbol == nullptr || getVariableValue(symbol, value) != 0)
        return 0;
    forceInteger(value);
    return value.integer();
}

// What differs between the runs on one sheet: where the variables and the
// subroutines live, and the label the debugger shows.
struct OneSheetRun {
    CharacterSheet* sheet = nullptr;
    ItemRecord* item = nullptr;
    std::string_view scriptName;
    std::string_view text;
    // Goes both ways: the line to start from, and the line reached when the run ends. Null starts
    // at 1 and reports nothing.
    int* line = nullptr;
    SymbolTable* table = nullptr;          // not owned
    SubroutineList* subroutines = nullptr; // not owned
    const char* debugLabel = "";
    ScriptRunKind kind = ScriptRunKind::sheetScript;
    // What the debugger shows, when the run starts inside a longer text
    // whose lines it counts: the whole text.
    std::string_view debugText;
};

// Must be asked before a RunGuard is made: the guard raises inProgress, so the test would then be
// true for the run itself, and its destructor would clear the state of the script still running.
bool scriptAlreadyRunning() {
    if (scriptRunState().inProgress == 0)
        return false;
    showMessageCaption(nullptr, "Script in Progress", kMessageOk | kMessageStop,
                       "A script is already in progress.");
    return true;
}

void clearRunFlags(ScriptRunState& state) {
    state.conversionCancelled = false;
    state.progressCancelled = false;
    state.messageShown = false;
    state.returned = false;
    state.expressionCompilations = 0;
}

// The run on one sheet, the run counted in already. The marks of a run go
// when it ends, so a run on one sheet starts with none to clear.
bool runOnOneSheet(const OneSheetRun& run) {
    ScriptRunState& state = scriptRunState();
    clearRunFlags(state);
    state.runKind = run.kind;
    state.singleSheet = true;
    state.scriptName = std::string(run.scriptName);
    state.line = run.line != nullptr ? *run.line : 1;
    state.currentItem = run.item;
    // An item given by the caller also counts as the last one added, so the script may start with
    // an option statement; without one, needsItemForOption refuses it.
    state.lastItemAdded = run.item;
    // The statements run on a copy, since positions in the text are kept throughout the run. It
    // ends at the first null character, as the reader gets a plain C string; without one, find
    // gives npos and the whole text is taken.
    state.text = std::string(run.text.substr(0, run.text.find('\0')));
    debugRegisterScript(run.scriptName,
                        run.debugText.empty() ? std::string_view(state.text) : run.debugText);

    ScriptContext context;
    context.table = run.table;
    context.source = run.sheet;
    context.destination = run.sheet;
    context.token.reserve(kScriptBufferSize);
    std::unique_ptr<SymbolTable> execTable;
    // The caller keeps the subroutines its scripts define; those of a script
    // started by exec go with the run.
    SubroutineList* previousSubroutines = setSubroutineList(run.subroutines);
    OwnedSubroutineList execSubroutines = newSubroutineList();
    bool ok = false;
    {
        ScriptDebugFrame frame;
        frame.label = run.debugLabel;
        frame.scriptName = run.scriptName;
        frame.line = state.line;
        frame.table = run.table;
        frame.source = run.sheet;
        frame.destination = run.sheet;
        const ScriptDebugScope debugScope(frame, nullptr);
        ok = runScriptBody(context, state.text.c_str(), &execTable, *execSubroutines);
    }
    // The list is put back before execSubroutines is freed at the return; otherwise the active
    // list could point to freed memory after an exec.
    setSubroutineList(previousSubroutines);
    if (run.line != nullptr)
        *run.line = state.line;
    return ok;
}

std::function<void()>& focusedFieldCommitter() {
    static std::function<void()> committer;
    return committer;
}

// Menu and conversion runs call this before anything else, even before the test for a running
// script; execScript doesn't. Without a registered function nothing happens.
void commitFocusedField() {
    if (focusedFieldCommitter())
        focusedFieldCommitter()();
}

} // namespace

bool isScriptRunning() {
    return scriptRunState().inProgress > 0;
}

void setFocusedFieldCommitter(std::function<void()> commit) {
    focusedFieldCommitter() = std::move(commit);
}

// cancelled is not touched when another script is running. After that it is true until the script
// has run to its end, so a failed or exited run reads as cancelled, and then it follows the
// script's variable "canceled".
int execScript(CharacterSheet& sheet, ItemRecord* item, std::string_view scriptName,
               std::string_view text, int* line, bool* cancelled) {
    if (scriptAlreadyRunning())
        return 0;
    if (cancelled != nullptr)
        *cancelled = true;
    RunGuard guard;
    SymbolTable* table = sheetScriptContext(sheet);
    if (table == nullptr) {
        showMessage("Can't create script context");
        return 0;
    }
    OneSheetRun run;
    run.sheet = &sheet;
    run.item = item;
    run.scriptName = scriptName;
    run.text = text;
    run.line = line;
    run.table = table;
    run.subroutines = &sheetSubroutines(sheet);
    run.debugLabel = "<execute>";
    if (!runOnOneSheet(run))
        return 0;
    if (cancelled != nullptr)
        *cancelled = canceledVariable(*table) != 0;
    return 1;
}

// Runs text from the offset start, with startLine as the line number there. The table and the
// subroutine list are the caller's: created if empty, else used as they are, so that two calls in
// a row share variables and subroutines.
int runMenuScript(CharacterSheet& sheet, std::string_view scriptName, std::string_view text,
                  std::size_t start, int startLine, OwnedSubroutineList& subroutines,
                  std::unique_ptr<SymbolTable>& scriptContext) {
    commitFocusedField();
    if (scriptAlreadyRunning())
        return 0;
    RunGuard guard;
    if (!scriptContext) {
        scriptContext = createSymbolTable();
        if (!scriptContext) {
            showMessage("Can't create script context");
            return 0;
        }
        scriptContext->owner = &sheet;
    }
    if (!subroutines)
        subroutines = newSubroutineList();
    int line = startLine;
    OneSheetRun run;
    run.sheet = &sheet;
    run.scriptName = scriptName;
    // substr throws for a start past the end; this way the run gets an empty text, which holds no
    // statements.
    run.text = start < text.size() ? text.substr(start) : std::string_view();
    run.line = &line;
    run.table = scriptContext.get();
    run.subroutines = subroutines.get();
    run.debugLabel = "<menu>";
    run.kind = ScriptRunKind::menuScript;
    run.debugText = text;
    return runOnOneSheet(run) ? 1 : 0;
}

namespace {

int integerVariable(SymbolTable& table, const char* name, int missing) {
    ExprValue value;
    const ExprSymbol* symbol = findSymbol(table, name);
    if (symbol == nullptr || getVariableValue(symbol, value) != 0)
        return missing;
    forceInteger(value);
    return value.integer();
}

// The old items no statement converted go to the new sheet's first list, so
// that nothing the user had is lost without a word.
bool reportUnconvertedItems(CharacterSheet& source, CharacterSheet& destination) {
    // The result is false only when adding an item fails. Without a list in the new sheet the
    // count is shown and the run still succeeds.
    const int count = countUnconvertedItems(source, false);
    if (count == 0)
        return true;
    if (destination.listCount == 0) {
        showMessage("%d item(s) not converted.", count);
        return true;
    }
    SheetListRecord& first = destination.lists[0];
    bool ok = true;
    forEachSheetList(source, [&](SheetListRecord& list) {
        ok = ok && addUnconvertedItems(destination, first, list.firstItem.get());
    });
    if (!ok)
        return false;
    destination.flags |= kSheetModified;
    showNotice("%d item(s) not converted. Added to %s list.", count, first.name.c_str());
    return true;
}

} // namespace

// The script reads from source and fills destination; with inPlace it does both on destination,
// while source still supplies the game system to check and the table's owner. The result is 1 when
// the script ran to its end and any leftover items asked for were dealt with, else 0. identical is
// written only after a completed script.
int runConversionScript(CharacterSheet& source, CharacterSheet& destination,
                        const std::string& scriptName, bool reportUnconverted, int* identical,
                        int newSheetValue, bool inPlace) {
    commitFocusedField();
    if (scriptAlreadyRunning())
        return 0;
    RunGuard guard;
    ScriptRunState& state = scriptRunState();
    clearRunFlags(state);
    state.singleSheet = inPlace;
    std::unique_ptr<SymbolTable> table = createSymbolTable();
    if (!table) {
        showMessage("Insufficient memory.");
        return 0;
    }
    table->owner = &source;
    if (defineVariable(*table, "isOnNew", std::to_string(newSheetValue), nullptr, nullptr,
                       nullptr) == nullptr) {
        showMessage("Insufficient memory.");
        return 0;
    }
    countUnconvertedItems(source, true);
    std::string path;
    if (!scriptFilePath(scriptName, path)) {
        showMessage("The file name %s is not allowed: a script may only name files in the source "
                    "directory.",
                    scriptName.c_str());
        return 0;
    }
    ScriptHeader header;
    if (!readScriptHeader(path, header))
        return 0;
    if (!equalTextNoCase(source.gameSystemName, header.sourceGameSystem) ||
        !equalTextNoCase(destination.gameSystemName, header.destinationGameSystem)) {
        showMessage("You have attempted to convert this %s character sheet to %s using a %s to %s "
                    "conversion script.\r\n\r\nMake sure you select a destination template "
                    "that uses the %s game system, or select another conversion script.",
                    source.gameSystemName.c_str(), destination.gameSystemName.c_str(),
                    header.sourceGameSystem.c_str(), header.destinationGameSystem.c_str(),
                    header.destinationGameSystem.c_str());
        return 0;
    }
    state.text = std::move(header.text);

    ScriptContext context;
    context.table = table.get();
    context.source = inPlace ? &destination : &source;
    context.destination = &destination;
    context.token.reserve(kScriptBufferSize);
    OwnedSubroutineList subroutines = newSubroutineList();
    SubroutineList* previousSubroutines = setSubroutineList(subroutines.get());
    bool ok = false;
    {
        ScriptDebugFrame frame;
        frame.label = "<convert>";
        frame.scriptName = state.scriptName;
        frame.line = state.line;
        frame.table = table.get();
        frame.source = &source;
        frame.destination = &destination;
        const ScriptDebugScope debugScope(frame, nullptr);
        // The null table lets a text started by exec keep the variables, so isOnNew stays defined
        // and "identical" is read below from the one table. Its subroutines replace those in the
        // same list.
        ok = runScriptBody(context, state.text.c_str() + header.bodyStart, nullptr, *subroutines);
    }
    setSubroutineList(previousSubroutines);
    if (!ok)
        return 0;
    // A script that never sets "identical" counts as 1.
    if (identical != nullptr)
        *identical = integerVariable(*table, "identical", 1);
    // The script itself can turn this off: scriptmode sets singleSheet, and then unconverted items
    // are not looked for.
    if (reportUnconverted && !state.singleSheet && !reportUnconvertedItems(source, destination))
        return 0;
    return 1;
}

const char* runStatementsUntil(ScriptContext& context, const char* position,
                               std::initializer_list<int> stops, int& code) {
    // stops has to include kScriptEndOfText, as it does in both callers here: executeStatement
    // takes the end of the text as a statement and returns the position unchanged, so the loop
    // would go on there. The stop token is consumed, and code tells which it was.
    for (;;) {
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (std::find(stops.begin(), stops.end(), code) != stops.end())
            return position;
        position = executeStatement(context, position, code);
        if (position == nullptr)
            return nullptr;
    }
}

const char* runBlockBody(ScriptContext& context, const char* position, int endCode,
                         const char* blockWord, int startLine) {
    int code = 0;
    // A null position is passed on without a message from here: it may stand for an error already
    // reported or for an exec waiting to be taken up in runScriptBody.
    position = runStatementsUntil(context, position, {endCode, kScriptEndOfText}, code);
    if (position != nullptr && code == kScriptEndOfText) {
        scriptError("Missing %s (%s started on line %d)", scriptKeywordText(endCode), blockWord,
                    startLine);
        return nullptr;
    }
    return position;
}

const char* runMemberBody(ScriptContext& context, const char* position, int memberLine) {
    int code = 0;
    position = runStatementsUntil(context, position, {kScriptEnd, kScriptEndOfText}, code);
    if (position != nullptr && code == kScriptEndOfText) {
        scriptError("Missing end after ~ (started around line %d)", memberLine);
        return nullptr;
    }
    return position;
}

int evaluateScriptExpression(ScriptContext& context, const std::string& text, ExprValue& value) {
    return evaluateScriptExpressionFor(context, scriptRunState().currentItem, text, value);
}

// Returns -1 without a table. Otherwise compiled expressions are kept in context.expressions,
// which is why runScriptBody clears them when exec replaces the table; compilations are counted in
// the run state.
int evaluateScriptExpressionFor(ScriptContext& context, ItemRecord* item, const std::string& text,
                                ExprValue& value) {
    if (context.table == nullptr)
        return -1;
    return context.expressions.evaluate(*context.table, currentLocalsIdentity(), item, text, value,
                                        scriptRunState().expressionCompilations);
}

const char* executeStatement(ScriptContext& context, const char* position, int& code) {
    debugBeforeLine(scriptRunState().scriptName, scriptRunState().line, nullptr);
    // A statement with a body comes back here for the statements inside it. This object lives
    // until the statement returns, so it spans that recursion, and nothing is run when it is not
    // ok.
    const ScriptNesting nesting;
    if (!nesting.ok())
        return nullptr;
    if (scriptRunState().conversionCancelled) {
        scriptError("User canceled.");
        return nullptr;
    }
    if (needsItemForOption(code))
        return nullptr;
    switch (code) {
    case kScriptVar:
    case kScriptLocal:
        return executeVariable(context, position, code);
    case kScriptArray:
        return executeArray(context, position);
    case kScriptFunc:
        return executeFunc(context, position);
    case kScriptContext:
        return executeContext(context, position);
    case kScriptValue:
        return executeValueStatement(context, position);
    case kScriptIf:
        return executeIf(context, position);
    case kScriptFor:
        return executeFor(context, position);
    case kScriptWhile:
        return executeWhile(context, position);
    case kScriptForeach:
        return executeForeach(context, position);
    case kScriptSwitch:
        return executeSwitch(context, position);
    case kScriptExit:
        // Null without execPending makes runScriptBody return false, so after an exit in the body
        // a menu item's script doesn't run, and a conversion returns 0.
        scriptRunState().messageShown = true;
        return nullptr;
    case kScriptReturn:
        return executeReturn(context, position);
    case kScriptInclude:
        return executeInclude(context, position);
    case kScriptExec:
        return executeExec(context, position);
    case kScriptCopyright:
        return executeCopyright(context, position);
    case kScriptConvlevels:
    case kScriptSubmenu:
        return skipStatement(position, code, context.token, kScriptBufferSize);
    // A lone semicolon or a stray end does nothing. The end of the text is left for the calling
    // loop, which reads it again.
    case kScriptSemicolon:
    case kScriptEnd:
    case kScriptEndOfText:
        return position;
    case kScriptElse:
    case kScriptElseif:
    case kScriptEndif:
        scriptError("Misplaced endif/else/elseif");
        return nullptr;
    case kScriptScriptmode:
        // The outermost scriptmode is taken by runScriptBody before it gets here, so this one
        // stands inside a block.
        scriptError("scriptmode command may appear only at outermost level of script.");
        return nullptr;
    case kScriptAdd:
        return executeAdd(context, position);
    case kScriptAddoption:
    case kScriptOption:
        return executeOptionStatement(context, position, code);
    case kScriptExclude:
        return executeExclude(context, position);
    case kScriptCopynotes:
        return executeCopynotes(context, position);
    case kScriptCopyitem:
        return executeCopyitem(context, position);
    case kScriptCopyoption:
        return executeCopyoption(context, position);
    case kScriptList:
        return executeList(context, position);
    case kScriptOptions:
        return executeOptionsBlock(context, position);
    case kScriptUnconverted:
        return executeUnconverted(context, position);
    case kScriptItem:
        return executeItemBlock(context, position);
    case kScriptSelectitem:
        return executeSelectitem(context, position);
    case kScriptSet:
        return executeSet(context, position);
    case kScriptOpensublist:
    case kScriptClosesublist:
        return executeSublistToggle(context, position, code);
    case kScriptDeleteitem:
        return executeDeleteitem(context, position);
    case kScriptSortlist:
        return executeSortlist(context, position);
    case kScriptInsertitem:
        return executeInsertitem(context, position);
    case kScriptGetitem:
        return executeGetitem(context, position);
    case kScriptEdititem:
        return executeEdititem(context, position);
    case kScriptAddautoitems:
        return executeAddautoitems(context, position);
    case kScriptCheckreq:
        return executeCheckreq(context, position);
    case kScriptShowreq:
        return executeShowreq(context, position);
    case kScriptCheckallreq:
        return executeCheckallreq(context, position);
    case kScriptShowallreq:
        return executeShowallreq(context, position);
    case kScriptCall:
        return callSubroutine(context, position, nullptr);
    case kScriptSub:
        return executeSub(context, position);
    case kScriptError:
    case kScriptWarn:
        return executeMessageStatement(context, position, code);
    case kScriptAppendprogress:
    case kScriptShowprogress:
    case kScriptCloseprogress:
    case kScriptPauseprogress:
        return executeProgressStatement(context, position, code);
    case kScriptDieroller:
        return executeDieroller(context, position);
    case kScriptGetfilename:
        return executeGetfilename(context, position);
    case kScriptMenucommand:
        return executeMenucommand(context, position);
    case kScriptOpenwindow:
        return executeOpenwindow(context, position);
    case kScriptPicturelibrary:
        return executePicturelibrary(context, position);
    case kScriptDialog:
        return executeDialog(context, position);
    case kScriptCopyall:
        return executeCopyall(context, position);
    case kScriptCopydefines:
        return executeCopydefines(context, position);
    case kScriptCopydialog:
        return executeCopydialog(context, position);
    case kScriptCopylist:
        return executeCopylist(context, position);
    case kScriptNotes:
        return executeNotes(context, position);
    case kScriptDatasheet:
        return executeDatasheet(context, position);
    case kScriptPurgedatasheet:
    case kScriptPurgedatasheetitems:
        return executePurgeDatasheet(context, position, code);
    default:
        scriptError("Unknown command: %s", context.token.c_str());
        return nullptr;
    }
}
