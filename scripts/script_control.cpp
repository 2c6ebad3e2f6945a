// The block and control statements: if, for, while, foreach, switch, return,
// include and exec.

#include "core/preferences.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/list_find.h"
#include "rules/rule_set.h"
#include "scripts/saved_script_place.h"
#include "scripts/script_compiled_block.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_expand.h"
#include "scripts/script_file.h"
#include "scripts/script_skip.h"
#include "scripts/script_statements.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_tokens.h"
#include "sheet/category_index.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "valuation/list_totals.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// A text counts as fitting when it is shorter than its buffer size, so 127 characters are the most
// a loop expression may have to be used as it stands. kMaxForName works differently: a name of
// exactly 63 characters is allowed.
constexpr std::size_t kConditionBuffer = 256;
constexpr std::size_t kLoopExpressionBuffer = 128;
constexpr std::size_t kSwitchBuffer = 512;
constexpr std::size_t kMaxForName = 63;
constexpr std::size_t kIncludeNameBuffer = 256;
constexpr std::size_t kExecNameBuffer = 64;

// The truth of "if": a real is truncated, a numeric string parsed, any other
// string is true when not empty.
bool ifConditionTrue(ExprValue value) {
    if (value.isString() && !isNumericString(value.string().c_str()))
        return !value.string().empty();
    if (!value.isInteger() && !value.isReal() && !value.isString())
        return false;
    forceInteger(value);
    return value.integer() != 0;
}

// The truth of the loops: any nonzero number, any non-empty string.
bool loopConditionTrue(const ExprValue& value) {
    if (value.isInteger())
        return value.integer() != 0;
    if (value.isReal())
        return value.real() != 0.0;
    if (value.isString())
        return !value.string().empty();
    return false;
}

// Expands and evaluates; false after the script error "<what>: <text>".
bool evaluateExpanded(ScriptContext& context, const std::string& text, std::size_t size,
                      const char* what, ExprValue& value) {
    // A loop evaluates its texts on every pass; most have nothing to expand.
    const bool plain = text.size() < size && text.find('$') == std::string::npos;
    // Stays empty for a plain text, which is evaluated without a copy. A text that is too long
    // goes through the expansion even without a "$", because the expansion is what gets the size
    // limit.
    std::string expanded;
    if (!plain) {
        expanded = text;
        if (!expandScriptExpression(context, expanded, size))
            return false;
    }
    if (evaluateScriptExpression(context, plain ? text : expanded, value) != 0) {
        // The message shows the text as the script has it, before expansion.
        scriptError("%s: %s", what, text.c_str());
        return false;
    }
    return true;
}

// Gives the position after the closing parenthesis. On null, truth has not been set by this call,
// so callers must test the position first.
const char* ifCondition(ScriptContext& context, const char* position, bool& truth) {
    std::string condition;
    position = readParenExpression(position, condition, kConditionBuffer);
    if (position == nullptr)
        return nullptr;
    ExprValue value;
    if (!evaluateExpanded(context, condition, kConditionBuffer, "Error in if expression", value))
        return nullptr;
    truth = ifConditionTrue(value);
    return position;
}

// Gives null so that a caller can report and stop in one return statement.
const char* missingEndif(int ifLine) {
    scriptError("Missing endif on if starting at line %d", ifLine);
    return nullptr;
}

// After the branch that ran: the rest of the if up to its endif.
const char* skipRemainingBranches(ScriptContext& context, const char* position, int ifLine) {
    // Relies on skipStatement passing a nested if as a whole: an inner endif read by this loop
    // would be taken for the end of the outer if.
    for (;;) {
        int code = 0;
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        switch (code) {
        case kScriptEndif:
        case kScriptEndOfText:
            return position;
        case kScriptEnd:
            return missingEndif(ifLine);
        case kScriptElse:
            break;
        // The condition is read to get past it and is not evaluated, so a later elseif can neither
        // run a subroutine nor fail by its value once a branch has run.
        case kScriptElseif:
            position = readParenExpression(position, context.token, kConditionBuffer);
            break;
        default:
            position = skipStatement(position, code, context.token, kScriptBufferSize);
            break;
        }
        if (position == nullptr)
            return nullptr;
    }
}

const char* runTakenBranch(ScriptContext& context, const char* position, int ifLine) {
    // code tells which of the listed tokens stopped the branch. An else or elseif means that
    // further branches follow, and they are skipped without running.
    int code = 0;
    position = runStatementsUntil(
        context, position, {kScriptElse, kScriptElseif, kScriptEndif, kScriptEnd, kScriptEndOfText},
        code);
    if (position == nullptr)
        return nullptr;
    if (code == kScriptEnd)
        return missingEndif(ifLine);
    if (code == kScriptEndif || code == kScriptEndOfText)
        return position;
    return skipRemainingBranches(context, position, ifLine);
}

SymbolTable* variableTable(ScriptContext& context) {
    return context.table;
}

// The text goes through "%s", so a percent sign in it would not be read as a format. The false
// lets parseForHeader report and fail in one expression.
bool forError(const char* text) {
    scriptError("%s", text);
    return false;
}

// The parts of a for, trimmed. "i = 1; i < 4; i = i + 1" gives the name "i", the initial "1", the
// condition "i < 4" and the increment "i + 1", without the name and "=" in front of it.
struct ForHeader {
    std::string name;
    std::string initial;
    std::string condition;
    std::string increment;      // empty: none
    ScriptNameBinding variable; // what name found at the last increment
};

bool parseForHeader(const std::string& text, ForHeader& header) {
    // Whichever of "=" and ";" comes first decides: a ";" before any "=" means that the first part
    // assigns nothing, so a for that starts with an empty part is an error.
    const std::size_t equals = text.find_first_of("=;");
    if (equals == std::string::npos || text[equals] == ';')
        return forError("Expected variable name in for assignment");
    header.name = trimWhiteSpace(std::string_view(text).substr(0, equals));
    if (header.name.empty() || header.name.size() > kMaxForName)
        return forError("Expected variable name in for assignment");
    // The parts are cut at the first two semicolons after the "=", wherever they stand, even
    // inside quotes.
    const std::size_t first = text.find(';', equals);
    if (first == std::string::npos)
        return forError("Expected semicolon for for");
    const std::size_t second = text.find(';', first + 1);
    if (second == std::string::npos)
        return forError("Expected semicolon for for");
    header.initial = trimWhiteSpace(std::string_view(text).substr(equals + 1, first - equals - 1));
    header.condition = trimWhiteSpace(std::string_view(text).substr(first + 1, second - first - 1));
    const std::string increment = trimWhiteSpace(std::string_view(text).substr(second + 1));
    // A for without an increment is allowed; its body then has to change what the condition
    // depends on.
    if (increment.empty())
        return true;
    // Without an "=" the name becomes the whole increment text, as substr takes npos for the rest,
    // and the check below rejects it. Letter case is ignored, so "I = i + 1" goes with a variable
    // named "i".
    const std::size_t assign = increment.find('=');
    const std::string name = trimWhiteSpace(std::string_view(increment).substr(0, assign));
    if (assign == std::string::npos || !equalTextNoCase(name, header.name))
        return forError("The same variable name must be used in the initialization and "
                        "increment parts of the for");
    header.increment = trimWhiteSpace(std::string_view(increment).substr(assign + 1));
    // An increment such as "i =" fails here. An empty header.increment can therefore mean just one
    // thing to executeFor: the loop has none.
    return !header.increment.empty() || forError("Expected semicolon for for");
}

bool initializeForVariable(ScriptContext& context, const ForHeader& header) {
    // Expansion changes its text in place, so it works on a copy and the header stays as it was
    // read.
    std::string initial = header.initial;
    if (!expandScriptExpression(context, initial, kLoopExpressionBuffer))
        return false;
    SymbolTable* table = variableTable(context);
    ExprSymbol* variable = lookupScriptSymbol(*table, header.name);
    // home is the table that holds the variable. When that is not the script's own table, the
    // variable is a local of the running call and takes the other path below.
    SymbolTable& home = scriptSymbolHome(*table, variable);
    bool ok = false;
    if (variable != nullptr && &home != table) {
        // A local keeps values, not formulas.
        ExprValue value;
        ok = evaluateScriptExpression(context, initial, value) == 0 &&
             setVariableValue(home, variable, value) == 0;
    } else {
        // An existing variable is given the initial text as its formula, and an unknown name is
        // defined with it, so nothing is evaluated by this function on this path. Later increments
        // store a value instead.
        ok = variable != nullptr ? setVariableFormula(*table, variable, initial) == 0
                                 : defineVariable(*table, header.name, initial, nullptr, nullptr,
                                                  nullptr) != nullptr;
    }
    if (!ok)
        scriptError("Unable to initialize %s to %s", header.name.c_str(), initial.c_str());
    return ok;
}

// A loop's condition or increment, its code kept with the loop's body when
// it has nothing to expand.
ScriptKeptExpression* keptLoopExpression(std::optional<ScriptKeptExpression>& kept,
                                         const std::string& text) {
    // A "$" may expand differently on each pass, so such a text has no code that could be kept.
    // The length limit is the one evaluateExpanded is given for loops.
    if (text.size() >= kLoopExpressionBuffer || text.find('$') != std::string::npos)
        return nullptr;
    // The block outlives this run of the loop, so the code is often there already when the loop is
    // met again. It is replaced just when the text differs; the pointer given out is good until
    // then.
    if (!kept || kept->text() != text)
        kept.emplace(text);
    return &*kept;
}

// Evaluates a loop's text as evaluateExpanded does, by its kept code when
// there is some.
bool evaluateLoopExpression(ScriptContext& context, ScriptKeptExpression* kept,
                            const std::string& text, const char* what, ExprValue& value) {
    // Without kept code the text is expanded and evaluated on every pass.
    if (kept == nullptr)
        return evaluateExpanded(context, text, kLoopExpressionBuffer, what, value);
    ScriptRunState& state = scriptRunState();
    if (context.table == nullptr ||
        context.expressions.evaluateKept(*context.table, currentLocalsIdentity(), state.currentItem,
                                         *kept, value, state.expressionCompilations) != 0) {
        scriptError("%s: %s", what, text.c_str());
        return false;
    }
    return true;
}

// The kept code of a loop: its body's block and its own texts' code.
struct LoopCode {
    // None of these is owned: the memo holds the block, and the block holds the two expressions.
    // Any of them may be null, and the loop then works from its texts.
    ScriptCompiledBlock* block = nullptr;
    ScriptKeptExpression* condition = nullptr;
    ScriptKeptExpression* increment = nullptr;
};

LoopCode loopCode(const char* bodyStart, const std::string& condition,
                  const std::string& increment) {
    LoopCode code;
    code.block = scriptBlockAt(scriptRunState().textMemo, bodyStart);
    // Without a block there is no place to keep the code, so both expressions stay null and are
    // evaluated from their texts.
    if (code.block != nullptr) {
        code.condition = keptLoopExpression(code.block->condition, condition);
        if (!increment.empty())
            code.increment = keptLoopExpression(code.block->increment, increment);
    }
    return code;
}

bool incrementForVariable(ScriptContext& context, ForHeader& header, ScriptKeptExpression* kept) {
    // The increment is evaluated before the variable is looked up, so a change that the evaluation
    // makes to the variables is seen by the lookup.
    ExprValue value;
    if (!evaluateLoopExpression(context, kept, header.increment,
                                "Unable to evaluate increment expression", value))
        return false;
    // Filled by the lookup with the table that holds the variable, which may be the running call's
    // locals. header.variable carries the binding from one increment to the next.
    SymbolTable* home = nullptr;
    ExprSymbol* variable =
        lookupBoundScriptSymbol(*variableTable(context), header.name, header.variable, home);
    // A variable that is no longer found ends the loop with an error; it is not defined again.
    if (variable == nullptr || setVariableValue(*home, variable, value) != 0) {
        scriptError("Error incrementing for variable");
        return false;
    }
    return true;
}

// A loop's body from position (a statement's start) to its end token.
const char* finishLoopBody(ScriptContext& context, const char* position, int endCode,
                           const char* loopWord, int startLine) {
    position = runBlockBody(context, position, endCode, loopWord, startLine);
    if (position != nullptr) {
        // The debugger is told of the line of the end token and then of the loop's first line, the
        // way control goes back to the condition. Compiled passes need no such calls, as they do
        // not start while debug hooks are set.
        const ScriptRunState& state = scriptRunState();
        debugBeforeLine(state.scriptName, state.line, nullptr);
        debugBeforeLine(state.scriptName, startLine, nullptr);
    }
    return position;
}

// A loop's body, run once from its start to its end token: compiled when
// the block is.
const char* runLoopPass(ScriptContext& context, ScriptCompiledBlock* block, const char* bodyStart,
                        int bodyLine, int endCode, const char* loopWord, int startLine) {
    ScriptRunState& state = scriptRunState();
    // Each pass begins at the same place in the text, so the line left by the previous pass or by
    // the condition has to be set back.
    state.line = bodyLine;
    // finishLoopBody gets the body's start when the pass runs by the text, or a later statement
    // when compiled code hands back. It reads on to the end token in both cases.
    return runScriptBlock(
        context, state.textMemo, block, bodyStart, bodyLine, endCode, [&](const char* position) {
            return finishLoopBody(context, position, endCode, loopWord, startLine);
        });
}

// Restores the items a foreach changes, however it ends.
class ItemScope {
  public:
    ItemScope()
        : state_(scriptRunState()), current_(state_.currentItem), lastAdded_(state_.lastItemAdded) {
    }
    // The body may have deleted either record in the meantime, so the saved pointers go through
    // liveRecord before they are put back.
    ~ItemScope() {
        state_.currentItem = liveRecord(current_);
        state_.lastItemAdded = liveRecord(lastAdded_);
    }
    ItemScope(const ItemScope&) = delete;
    ItemScope& operator=(const ItemScope&) = delete;

  private:
    ScriptRunState& state_;
    ItemRecord* current_;
    ItemRecord* lastAdded_;
};

// Makes the frame the innermost foreach for as long as it lives.
class ForeachScope {
  public:
    // Nested loops form a chain through outer, and the destructor takes the innermost link off.
    // The frame is held by reference, so it must be declared before its scope and outlive it.
    explicit ForeachScope(ForeachFrame& frame) : state_(scriptRunState()), frame_(frame) {
        frame_.outer = state_.foreach;
        state_.foreach = &frame_;
    }
    ~ForeachScope() { state_.foreach = frame_.outer; }
    ForeachScope(const ForeachScope&) = delete;
    ForeachScope& operator=(const ForeachScope&) = delete;

  private:
    ScriptRunState& state_;
    ForeachFrame& frame_;
};

// Where a foreach's body is and the code kept for it.
struct ForeachBody {
    const char* start = nullptr;
    // line is where the body's text begins and sets the line for each pass; foreachLine is that of
    // the foreach word, for messages and the debugger.
    int line = 0;
    int foreachLine = 0;
    ScriptCompiledBlock* block = nullptr;
};

// Runs the body once for the item, the loop's frame and the run state set.
bool runForeachPass(ScriptContext& context, ItemRecord& item, const ForeachBody& body) {
    ScriptRunState& state = scriptRunState();
    // Asked before every item, so a long list can be stopped between two items.
    if (pollCancel())
        return false;
    state.currentItem = &item;
    // On a single sheet the item visited also stands as the last one added, so a set aimed at that
    // item reaches the same record. ItemScope in executeForeach puts both back after the loop.
    if (state.singleSheet)
        state.lastItemAdded = &item;
    // Null stands for a failure as well as for a return in the body, and either one ends the whole
    // foreach.
    return runLoopPass(context, body.block, body.start, body.line, kScriptEndforeach, "foreach",
                       body.foreachLine) != nullptr;
}

// The items of a sheet list in order, each sublist's own items after it.
// The walk follows parent links instead of recursing, and a frame records
// where it goes next so that the body may delete items.
bool visitListItems(ScriptContext& context, ItemRecord* first, const ForeachBody& body) {
    ForeachFrame frame;
    frame.root = first;
    const ForeachScope scope(frame);
    // An empty list makes no pass and counts as success. For a sublist A holding A1 and A2,
    // followed by B, the order is A, A1, A2, B.
    for (ItemRecord* item = first; item != nullptr;) {
        frame.current = item;
        // Found before the body runs, because a deleted item could no longer tell what follows it.
        // It is kept in the frame and read back after the pass, not held in a local.
        frame.next = foreachSuccessor(*item, first);
        if (!runForeachPass(context, *item, body))
            return false;
        // A deleted item is gone with its sublist.
        if (frame.current != nullptr && frame.current->isSublist() && frame.current->firstChild)
            item = frame.current->firstChild.get();
        else
            item = frame.next;
    }
    return true;
}

// The items of a data-sheet list in its order, each sublist entered unless
// the rules pass it over.
std::vector<ItemRecord*> listItemsAllowed(DataSheetCategory& dataList, const RuleSet* rules) {
    std::vector<ItemRecord*> items;
    walkItemTree(dataList.firstItem.get(), [&](ItemRecord& item, ItemRecord* previous) {
        // A refused sublist is passed over with all that is in it, even where the rules would
        // allow an item further down.
        if (!rulesAllowItem(rules, item, previous))
            return WalkStep::kSkipChildren;
        items.push_back(&item);
        return WalkStep::kOn;
    });
    return items;
}

// The items of one category of a data-sheet list, by name, from the list's
// category index. An item's neighbour in that order stands in for the one
// before it in its chain, as the rules ask.
std::vector<ItemRecord*> categoryItemsAllowed(DataSheetCategory& dataList,
                                              const std::string& category, const RuleSet* rules) {
    std::vector<ItemRecord*> items;
    const CategoryIndex& index = categoryIndexOf(dataList);
    CategoryIterator iterator;
    categoryIndexFirst(index, category, iterator);
    ItemRecord* previous = nullptr;
    // previous moves on in the loop header, also past refused items, so the rules see the
    // neighbour in the index and not the last item accepted.
    for (ItemRecord* item = nullptr; categoryIndexNext(index, iterator, item) != 0; previous = item)
        if (rulesAllowItem(rules, *item, previous))
            items.push_back(item);
    // The loop has no early way out, so this one call releases the iterator in every case, an
    // empty category included.
    categoryIteratorFree(iterator);
    return items;
}

// The items of a data-sheet list (or of one category of it), each sublist
// entered, passing those the sheet's selection rules do not allow.
bool visitDataSheetItems(ScriptContext& context, const std::string& text, const ForeachBody& body) {
    const std::size_t colon = text.find(':');
    // The text starts with "*". In "*Spells:Fire" the colon is at 7, so six characters from
    // position 1 give "Spells" and the category is "Fire". Without a colon the count is huge and
    // substr takes the rest of the text.
    const std::string listName = trimWhiteSpace(std::string_view(text).substr(1, colon - 1));
    const std::string category = colon == std::string::npos
                                     ? std::string()
                                     : trimWhiteSpace(std::string_view(text).substr(colon + 1));
    CharacterSheet& sheet = *context.destination;
    // A sheet without a game system and an empty name, as in "*:Fire", both end in the error below
    // without a search.
    DataSheetCategory* dataList = sheet.gameSystem && !listName.empty()
                                      ? findGameSystemCategory(*sheet.gameSystem, listName, true)
                                      : nullptr;
    if (dataList == nullptr) {
        scriptError("Can't find data list %s", listName.c_str());
        return false;
    }
    // With the preference off no rules are built and the selection gets a null rule set. The
    // pointer is used just while the items are gathered, not during the passes.
    const std::unique_ptr<RuleSet> rules =
        preferences().applyRules ? buildSheetRuleSet(sheet, dataList->name) : nullptr;
    // Copied first: the body may change the sheet, never the data sheets'
    // order of items.
    const std::vector<ItemRecord*> items =
        category.empty() ? listItemsAllowed(*dataList, rules.get())
                         : categoryItemsAllowed(*dataList, category, rules.get());
    // The frame stays without a root, current item or successor, since the walk goes over the
    // copied vector. It is still pushed, so that an enclosing foreach is not taken for the
    // innermost one.
    ForeachFrame frame;
    const ForeachScope scope(frame);
    for (ItemRecord* item : items)
        if (!runForeachPass(context, *item, body))
            return false;
    return true;
}

// A switch case label: raw text up to "," or "~" outside parentheses and
// quotes; the delimiter goes to found.
const char* readCaseLabel(const char* position, std::string& label, char& found) {
    ScriptRunState& state = scriptRunState();
    label.clear();
    // In "max(1,2), 3 ~" the first comma is at depth 1 and belongs to the label, the second is at
    // depth 0 and ends it, so the labels are "max(1,2)" and "3". Between quotes none of these
    // characters has a meaning.
    int depth = 0;
    bool quoted = false;
    for (;; ++position) {
        const char c = *position;
        if (c == '\0') {
            scriptError("Comma missing after switch case.");
            return nullptr;
        }
        // Counted for quoted text too, so that the line stays right after a label that runs over
        // several lines.
        if (c == '\n')
            ++state.line;
        // The quote is also added to the label, because the label is evaluated later as an
        // expression and needs its quotes.
        if (c == '"')
            quoted = !quoted;
        if (!quoted) {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (c == ';') {
                // A semicolon outside quotes ends the search even within parentheses; otherwise a
                // missing delimiter would pull the following statements into the label.
                scriptError("Missing ) in subroutine call.");
                return nullptr;
            } else if (depth <= 0 && (c == ',' || c == '~')) {
                // The delimiter is stepped over but not stored in the label; the caller needs it
                // to know whether another label follows.
                found = c;
                label = trimWhiteSpace(label);
                return position + 1;
            }
        }
        // Checked before the character is added, so a label, spaces included, holds at most
        // kScriptBufferSize - 1 characters.
        if (label.size() + 1 > kScriptBufferSize - 1) {
            scriptError("Buffer filled while scanning");
            return nullptr;
        }
        label += c;
    }
}

// The labels of one switch member, from the token that began it.
const char* matchCaseLabels(ScriptContext& context, const ExprValue& switchValue, bool evaluate,
                            bool& matched) {
    ScriptRunState& state = scriptRunState();
    // executeSwitch has already read the label's first token to see what it is. Position and line
    // go back to that token, so that the label is read raw from its beginning.
    const char* position = state.lastToken.position;
    state.line = state.lastToken.line;
    matched = false;
    for (;;) {
        std::string label;
        char found = 0;
        position = readCaseLabel(position, label, found);
        if (position == nullptr)
            return nullptr;
        // Once a label has matched, or an earlier member has run, the remaining labels are read to
        // find the "~" but not evaluated, so they have no effects and raise no evaluation errors.
        if (evaluate && !matched) {
            ExprValue value;
            if (evaluateScriptExpression(context, label, value) != 0) {
                scriptError("Unable to evaluate switch case: %s", label.c_str());
                return nullptr;
            }
            matched = compareValues(switchValue, value) == 0;
        }
        // After a "," the loop reads the next label; the position returned after "~" is where the
        // member's statements begin.
        if (found == '~')
            return position;
    }
}

// The file name of include or exec, expanded, up to ";", and the path it
// names in the source directory; null after the message.
const char* readScriptFileName(ScriptContext& context, const char* position, std::size_t size,
                               std::string& name, std::string& path) {
    position = scanToDelimiter(position, name, size, ";");
    // The expansion comes before the path check, so that the name checked is the one that will be
    // opened. The other way round, a "$" could bring in a name that was not checked.
    if (position == nullptr || !expandScriptExpression(context, name, size))
        return nullptr;
    if (!scriptFilePath(name, path)) {
        scriptError("The file name %s is not allowed: a script may only name files in the source "
                    "directory.",
                    name.c_str());
        return nullptr;
    }
    return position;
}

} // namespace

const char* executeIf(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    // Taken at once, because reading the condition and the branches changes lastToken, and a
    // missing endif is reported with the line of the if.
    const int ifLine = state.lastToken.line;
    bool truth = false;
    position = ifCondition(context, position, truth);
    while (position != nullptr) {
        // truth is set by the if and by each elseif. It stays false while the statements of a
        // branch not taken are skipped one by one, so this test passes right after a condition
        // that holds.
        if (truth)
            return runTakenBranch(context, position, ifLine);
        int code = 0;
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        // The debugger is shown the branch words as the search reaches them, but not the
        // statements it skips.
        if (code == kScriptEndif || code == kScriptElseif || code == kScriptElse)
            debugBeforeLine(state.scriptName, state.line, nullptr);
        switch (code) {
        case kScriptEndif:
            return position;
        case kScriptEndOfText:
            return missingEndif(ifLine);
        case kScriptElseif:
            position = ifCondition(context, position, truth);
            break;
        // Reached when no condition before it held, so the else runs without a test. Anything but
        // an endif after it is a missing endif.
        case kScriptElse:
            position = runStatementsUntil(context, position,
                                          {kScriptEndif, kScriptEnd, kScriptEndOfText}, code);
            if (position != nullptr && code != kScriptEndif)
                return missingEndif(ifLine);
            return position;
        // Skips one statement of a branch not taken, and the loop then reads the next token. A
        // nested if has to be passed as a whole here too.
        default:
            position = skipStatement(position, code, context.token, kScriptBufferSize);
            break;
        }
    }
    return nullptr;
}

const char* executeFor(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    // Kept now, because reading the header and the body replaces lastToken.
    const int forLine = state.lastToken.line;
    std::string text;
    position = readParenExpression(position, text, kConditionBuffer);
    // The header is read and the variable set once, before the first test of the condition.
    ForHeader header;
    if (position == nullptr || !parseForHeader(text, header) ||
        !initializeForVariable(context, header))
        return nullptr;
    const char* bodyStart = position;
    const int bodyLine = state.line;
    // The body is passed over once before any pass, to find where the script goes on and on which
    // line. A loop without its endfor therefore fails before its body has had any effect.
    const char* end = skipToToken(position, kScriptEndfor, context.token, kScriptBufferSize);
    if (end == nullptr)
        return nullptr;
    const int endLine = state.line;
    const LoopCode code = loopCode(bodyStart, header.condition, header.increment);
    for (;;) {
        // Asked on every pass, so that a loop whose condition stays true can still be cancelled.
        if (pollCancel())
            return nullptr;
        ExprValue value;
        if (!evaluateLoopExpression(context, code.condition, header.condition,
                                    "Unable to evaluate control expression", value))
            return nullptr;
        // Tested before the body, so a loop may make no pass at all. With "i = 1; i < 4; i = i +
        // 1" the body runs for 1, 2 and 3 and the loop ends with i at 4. The line is set because
        // the passes have moved it.
        if (!loopConditionTrue(value)) {
            state.line = endLine;
            return end;
        }
        if (runLoopPass(context, code.block, bodyStart, bodyLine, kScriptEndfor, "for", forLine) ==
            nullptr)
            return nullptr;
        // Runs after the body and before the next test of the condition; a body that failed or
        // returned leaves the variable as it is.
        if (!header.increment.empty() && !incrementForVariable(context, header, code.increment))
            return nullptr;
    }
}

const char* executeWhile(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    const int whileLine = state.lastToken.line;
    std::string condition;
    position = readParenExpression(position, condition, kConditionBuffer);
    if (position == nullptr)
        return nullptr;
    const char* bodyStart = position;
    // Kept before the search for endwhile moves the line, since every pass has to start from this
    // one.
    const int bodyLine = state.line;
    const char* end = skipToToken(position, kScriptEndwhile, context.token, kScriptBufferSize);
    if (end == nullptr)
        return nullptr;
    const int endLine = state.line;
    // The empty text stands for the increment a while does not have, so no code is kept for one.
    const LoopCode code = loopCode(bodyStart, condition, std::string());
    for (;;) {
        if (pollCancel())
            return nullptr;
        ExprValue value;
        if (!evaluateLoopExpression(context, code.condition, condition,
                                    "Unable to evaluate control expression", value))
            return nullptr;
        // The script goes on after the endwhile found above. The line goes with that position, not
        // with the last statement run.
        if (!loopConditionTrue(value)) {
            state.line = endLine;
            return end;
        }
        if (runLoopPass(context, code.block, bodyStart, bodyLine, kScriptEndwhile, "while",
                        whileLine) == nullptr)
            return nullptr;
    }
}

const char* executeForeach(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    const int foreachLine = state.lastToken.line;
    std::string text;
    position = readParenExpression(position, text, kConditionBuffer);
    // Expanded once, before the first pass, so a body that changes what the "$" stood for does not
    // change the list being walked.
    if (position == nullptr || !expandScriptExpression(context, text, kConditionBuffer))
        return nullptr;
    const std::string name = trimWhiteSpace(text);
    // A leading "*" names a data-sheet list of the destination's game system, optionally with a
    // category; any other name is a list of the source sheet. An empty name is neither and gets
    // the error below.
    const bool dataSheetList = !name.empty() && name[0] == '*';
    SheetListRecord* list =
        name.empty() || dataSheetList ? nullptr : findListByName(context.source, name);
    if (list == nullptr && !dataSheetList) {
        scriptError("Can't find list window %s", name.c_str());
        return nullptr;
    }
    const char* bodyStart = position;
    const int bodyLine = state.line;
    const char* end = skipToToken(position, kScriptEndforeach, context.token, kScriptBufferSize);
    if (end == nullptr)
        return nullptr;
    const int endLine = state.line;
    {
        // The inner block makes the scopes end before the line is set and the position returned. A
        // failure or a return in the body leaves through it as well, so the items are restored on
        // every way out.
        ItemScope scope;
        // A body setting a value on every item must not sum the list per item.
        const RunningListTotals totals;
        const ForeachBody body{bodyStart, bodyLine, foreachLine,
                               scriptBlockAt(state.textMemo, bodyStart)};
        const bool ok = dataSheetList ? visitDataSheetItems(context, name, body)
                                      : visitListItems(context, list->firstItem.get(), body);
        if (!ok)
            return nullptr;
    }
    state.line = endLine;
    return end;
}

const char* executeSwitch(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    std::string expression;
    position = readParenExpression(position, expression, kSwitchBuffer);
    ExprValue switchValue;
    if (position == nullptr ||
        !evaluateExpanded(context, expression, kSwitchBuffer,
                          "Unable to evaluate switch expression", switchValue))
        return nullptr;
    // At most one member runs. For the value 2 and the members "1 ~", "2, 3 ~" and "default ~",
    // the second runs and the default is skipped. The loop still reads on, as the endswitch has to
    // be found.
    bool ran = false;
    bool seenDefault = false;
    for (;;) {
        int code = 0;
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptEndswitch)
            return position;
        if (code == kScriptEndOfText) {
            scriptError("Missing endswitch");
            return nullptr;
        }
        // The line of the member's first token, taken before its labels are read and lastToken
        // changes.
        const int memberLine = state.lastToken.line;
        bool run = false;
        if (code == kScriptDefault) {
            position = readToken(position, context.token, kScriptBufferSize, code);
            if (position == nullptr)
                return nullptr;
            if (code != kScriptTilde) {
                scriptError("Missing ~ after switch default");
                return nullptr;
            }
            seenDefault = true;
            // No case may follow a default, so every case has had its chance by now and ran says
            // whether one matched.
            run = !ran;
        } else if (code == kScriptEnd) {
            scriptError("Missing ~ after switch case.");
            return nullptr;
        } else if (seenDefault) {
            scriptError("Found case after switch default");
            return nullptr;
        } else {
            // Passing !ran keeps the labels from being evaluated once a member has run; run comes
            // back true when one of them matches.
            position = matchCaseLabels(context, switchValue, !ran, run);
            if (position == nullptr)
                return nullptr;
        }
        if (run) {
            ran = true;
            position = runMemberBody(context, position, memberLine);
        } else {
            // A member that does not run must still be passed to its end, so that the next token
            // read begins another member or is the endswitch.
            position = skipMemberBody(position, memberLine, context.token, kScriptBufferSize);
        }
        if (position == nullptr)
            return nullptr;
    }
}

const char* executeReturn(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    std::string text;
    position = scanToDelimiter(position, text, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    // Stays at its default for a plain "return;", which becomes the return value without any
    // evaluation.
    ExprValue value;
    if (!text.empty() &&
        !evaluateExpanded(context, text, kScriptBufferSize, "Error in return expression", value))
        return nullptr;
    state.returnValue = value;
    // A return travels up as null, the same as a failure, so that every statement reader and loop
    // on the way stops. returned is what tells the two apart.
    state.returned = true;
    state.messageShown = true;
    return nullptr;
}

const char* executeInclude(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    std::string name;
    std::string path;
    position = readScriptFileName(context, position, kIncludeNameBuffer, name, path);
    if (position == nullptr)
        return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        scriptError("Can't open include file %s", path.c_str());
        return nullptr;
    }
    std::ostringstream content;
    // An empty file puts in no characters, which sets the fail bit of content and not of file. It
    // is therefore an empty include and not an error.
    content << file.rdbuf();
    if (file.bad()) {
        scriptError("Error reading include file: %s", name.c_str());
        return nullptr;
    }
    // The memo and the statements read from this string by pointer, so it must last until the run
    // below is over. It is declared before textScope and so is destroyed after it.
    const std::string text = content.str();
    // Must be taken before the next two lines overwrite the name and line it keeps.
    const SavedScriptPlace place(state);
    state.scriptName = path;
    state.line = 1;
    const ScriptTextScope textScope(state.textMemo, text);
    debugRegisterScript(name, text);
    // The debugger gets a frame for the include with the locals of the running call, since an
    // include opens none of its own.
    ScriptDebugFrame frame;
    frame.label = "<include>";
    frame.scriptName = name;
    frame.line = 1;
    frame.table = context.table;
    frame.locals = currentLocals();
    frame.source = context.source;
    frame.destination = context.destination;
    const ScriptDebugScope debugScope(frame, frame.locals);
    int code = 0;
    // A failure leaves the include's name and line for the message shown.
    if (runStatementsUntil(context, text.c_str(), {kScriptEndOfText}, code) == nullptr)
        return nullptr;
    place.restore();
    // The run goes on in the including text after the ";", at the position read before the file
    // was opened.
    return position;
}

const char* executeExec(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    std::string name;
    std::string path;
    position = readScriptFileName(context, position, kExecNameBuffer, name, path);
    if (position == nullptr)
        return nullptr;
    ScriptHeader header;
    // A header that cannot be read leaves its own place for the message. Once it has been read the
    // place goes back, so a mismatch of game systems is reported at the exec statement.
    const SavedScriptPlace place(state);
    if (!readScriptHeader(path, header))
        return nullptr;
    place.restore();
    const std::string& sourceSystem = context.source->gameSystemName;
    // Both game systems must match the header, ignoring letter case; the message names the source
    // systems in either case.
    if (!equalTextNoCase(sourceSystem, header.sourceGameSystem) ||
        !equalTextNoCase(context.destination->gameSystemName, header.destinationGameSystem)) {
        scriptError("You have attempted to exec a %s script on a %s character sheet.",
                    header.sourceGameSystem.c_str(), sourceSystem.c_str());
        return nullptr;
    }
    // The text being read goes: nothing is read from it again.
    state.textMemo.setText(ScriptTextSpan());
    state.text = std::move(header.text);
    state.scriptName = name;
    state.execName = name;
    // Set after the move, because the pointer must lead into state.text as it now is. bodyStart is
    // an offset, so moving the string does not disturb it.
    state.resumePosition = state.text.c_str() + header.bodyStart;
    // The null stops every statement still under way, as pointers into the former text must not be
    // used after the replacement. execPending marks this as an exec, with the place to go on in
    // resumePosition.
    state.execPending = true;
    return nullptr;
}
