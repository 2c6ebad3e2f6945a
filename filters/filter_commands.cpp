// The body commands of filters: sections, output and translation switches,
// assignments, questions, and the blocks (if, while, for, foreach, options).
#include "core/host.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/arrays_functions.h"
#include "expr/expr_errors.h"
#include "expr/propagation.h"
#include "filters/filter_host.h"
#include "filters/filter_run_state.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_lookup.h"
#include "valuation/option_lookup.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

// id, word; sorted by word.
#define VELL_FILTER_COMMANDS(X)                                                                    \
    X(kCmdArray, "array")                                                                          \
    X(kCmdAssign, "assign")                                                                        \
    X(kCmdCall, "call")                                                                            \
    X(kCmdDest, "dest")                                                                            \
    X(kCmdElse, "else")                                                                            \
    X(kCmdElseif, "elseif")                                                                        \
    X(kCmdEndfor, "endfor")                                                                        \
    X(kCmdEndforeach, "endforeach")                                                                \
    X(kCmdEndoptions, "endoptions")                                                                \
    X(kCmdEndsub, "endsub")                                                                        \
    X(kCmdEndwhile, "endwhile")                                                                    \
    X(kCmdExit, "exit")                                                                            \
    X(kCmdFail, "fail")                                                                            \
    X(kCmdFooter, "footer")                                                                        \
    X(kCmdFor, "for")                                                                              \
    X(kCmdForeach, "foreach")                                                                      \
    X(kCmdGettext, "gettext")                                                                      \
    X(kCmdHeader, "header")                                                                        \
    X(kCmdIf, "if")                                                                                \
    X(kCmdMessage, "message")                                                                      \
    X(kCmdOptions, "options")                                                                      \
    X(kCmdOutput, "output")                                                                        \
    X(kCmdSub, "sub")                                                                              \
    X(kCmdTranslate, "translate")                                                                  \
    X(kCmdVar, "var")                                                                              \
    X(kCmdWhile, "while")                                                                          \
    X(kCmdWritepicture, "writepicture")

// The ids and kCommandWords come from the same list, so an id is also the index of its word.
// kCmdCount follows the last id and sizes the array; kCmdUnknown is no valid index.
enum FilterCommand : int {
#define VELL_FILTER_COMMAND_ID(id, word) id,
    VELL_FILTER_COMMANDS(VELL_FILTER_COMMAND_ID)
#undef VELL_FILTER_COMMAND_ID
        kCmdCount,
    kCmdUnknown = -1
};

constexpr std::array<std::string_view, kCmdCount> kCommandWords = {
#define VELL_FILTER_COMMAND_WORD(id, word) word,
    VELL_FILTER_COMMANDS(VELL_FILTER_COMMAND_WORD)
#undef VELL_FILTER_COMMAND_WORD
};
// A word added to the list must raise this number, and needs a case in runCommand or
// dispatchFilterCommand; without one it is reported as a bad command.
static_assert(kCommandWords.size() == 27);

// Whether the command word of a line is that word. Every line of a run asks
// this many times: a word of printable ASCII (every one in practice) is
// matched by folding letters, which is what the full comparison makes of it.
bool isWord(std::string_view word, std::string_view name) {
    // A blank, a control character or a byte outside ASCII sends the word to the full comparison.
    // An empty word counts as plain and then fails on its length.
    const bool plain =
        std::all_of(word.begin(), word.end(), [](char c) { return c > ' ' && c < 127; });
    if (!plain)
        return equalTextNoCase(word, name);
    if (word.size() != name.size())
        return false;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(word.begin(), word.end(), name.begin(),
                      [&fold](char a, char b) { return fold(a) == fold(b); });
}

int findCommand(std::string_view word) {
    for (int i = 0; i < kCmdCount; ++i)
        if (isWord(word, kCommandWords[i]))
            return i;
    return kCmdUnknown;
}

std::string upToLineEnd(std::string_view text) {
    // Without a line end the search gives npos, and substr then takes the whole text.
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

std::string trimmed(std::string_view text) {
    return trimWhiteSpace(upToLineEnd(text));
}

// The word of a command line (from its "@"), or empty for a line of text.
std::string_view commandWordOfLine(std::string_view line) {
    const std::string_view start = skipFilterBlanks(line);
    if (start.empty() || start[0] != '@')
        return {};
    return filterCommandWord(start.substr(1));
}

// Needs an open block: callers test with topIs or have just pushed one. The reference doesn't
// outlive a push or pop on run.blocks.
FilterBlock& topBlock(FilterRun& run) {
    return run.blocks.back();
}

bool topIs(FilterRun& run, FilterBlockKind kind) {
    const std::vector<FilterBlock>& blocks = run.blocks;
    return !blocks.empty() && blocks.back().kind == kind;
}

// Returns the 0 that means failure for a command, so a caller can return it directly. The word is
// a view with no NUL at its end, hence the length in the format.
int failBadCommand(FilterRun& run, std::string_view word) {
    reportRunError(run, "Bad filter command: %.*s", static_cast<int>(word.size()), word.data());
    return 0;
}

// ---- simple commands

// The name before the "=" of an assignment (empty without one) and the
// formula after it, trimmed.
std::pair<std::string, std::string> splitAssignment(const std::string& argument) {
    // The first "=" divides, so a formula may hold more of them: "a = b == 1" gives "a" and "b ==
    // 1".
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos)
        return {};
    return {trimWhiteSpace(argument.substr(0, equals)),
            trimWhiteSpace(argument.substr(equals + 1))};
}

// An assignment of a line keeps links to its formula's code and to the local
// variable it sets.
struct AssignmentLinks {
    // Both links stay null for an assignment that is not the line's own, such as the start or step
    // of a @for.
    FilterExpressionLink* expression = nullptr;
    FilterLocalLink* local = nullptr;
};

// Looks for the name among the local variables first, then in the sheet's own table, and defines
// it there when neither has it. A name not declared with @var thus becomes a variable of the
// sheet. owner follows the search, because the value has to be set in the table that holds the
// symbol.
int assignVariable(FilterRun& run, const std::string& name, const std::string& expression,
                   AssignmentLinks links = {}) {
    if (name.empty()) {
        reportRunError(run, "Missing '=' or variable in filter assignment");
        return 0;
    }
    SymbolTable& table = *run.sheet->symbols;
    SymbolTable* owner = &table;
    ExprSymbol* symbol = links.local ? findLocalSymbol(run, name, owner, *links.local)
                                     : findLocalSymbol(run, name, owner);
    if (!symbol) {
        // The local search was handed owner too, so it is set back to the sheet's table before
        // that one is searched.
        owner = &table;
        symbol = findOwnSymbol(table, name);
        if (!symbol) {
            // Defined as 0 before the formula is evaluated, so that a formula naming the variable
            // itself can find it: "@n = n + 1" with no n yet gives 1.
            symbol = defineVariable(table, name, "0", nullptr, nullptr, nullptr);
            if (!symbol) {
                reportRunError(run, "Error defining %s=%s", name.c_str(), expression.c_str());
                return 0;
            }
        }
    }
    ExprValue value;
    // When the evaluation fails nothing is set: an existing variable keeps its value, and one
    // defined just above stays with its 0.
    if (!evaluateFilterExpression(run, expression, value, links.expression) ||
        setVariableValue(*owner, symbol, value) != 0) {
        reportRunError(run, "Error setting %s to %s", name.c_str(), expression.c_str());
        return 0;
    }
    return 1;
}

int commandAssign(FilterRun& run, const std::string& argument) {
    const auto [name, expression] = splitAssignment(argument);
    return assignVariable(run, name, expression);
}

int defineArrayIn(FilterRun& run, SymbolTable& table, const std::string& argument) {
    const std::size_t equals = argument.find('=');
    // Without an "=" the npos makes this the whole argument, and the array is defined with no
    // values. The header keeps its brackets, as defineArray reads the size from it.
    const std::string header = trimWhiteSpace(argument.substr(0, equals));
    const std::string values =
        equals == std::string::npos ? "" : trimWhiteSpace(argument.substr(equals + 1));
    const std::size_t bracket = header.find('[');
    if (bracket == std::string::npos) {
        reportRunError(run, "Missing '[' in array definition");
        return 0;
    }
    const std::string name = trimWhiteSpace(header.substr(0, bracket));
    if (ExprSymbol* existing = findOwnSymbol(table, name)) {
        // Defining an array again succeeds and changes nothing, so an @array line inside a loop
        // keeps the contents from the round before. The size and values on the line are then not
        // looked at.
        if (existing->kind == kSymbolArray)
            return 1;
        reportRunError(run, "Array %s is already defined as something else", name.c_str());
        return 0;
    }
    if (!defineArray(table, header, values)) {
        reportRunError(run, "Error defining array: %s", argument.c_str());
        return 0;
    }
    return 1;
}

// The bracket counts only before the first comma or "=": "a[3]=1,2" defines an array, while
// "x=a[1]" and "x, a[3]" do not.
bool definesArray(const std::string& argument) {
    const std::size_t bracket = argument.find('[');
    const std::size_t other = argument.find_first_of(",=");
    return bracket != std::string::npos && (other == std::string::npos || bracket < other);
}

int commandVar(FilterRun& run, FilterLine& line) {
    // A single assignment was split by splitCommandLine and brings its link along. Otherwise an
    // array goes into the table of the innermost scope, which must exist, and a list such as "a,
    // b=2" goes to defineLocalVariables.
    if (line.hasAssignment)
        return defineLocalVariable(run, line.assignedName, line.assignedFormula,
                                   line.assignedLocal);
    const std::string& argument = line.trimmedArgument;
    if (definesArray(argument))
        return defineArrayIn(run, *run.scopes.back().table, argument);
    return defineLocalVariables(run, argument);
}

int commandMessage(FilterRun& run, const std::string& argument) {
    ExprValue value;
    // Only a string result is shown as a value. An argument that can't be evaluated, or gives a
    // number, is shown as written: "1+1" appears as "1+1" and not as 2.
    const bool text = evaluateFilterExpression(run, argument, value) && value.isString();
    runMessageDialog(nullptr, text ? value.string() : argument, "Note", kMessageOk);
    return 1;
}

// Works as a switch for "on" and "off" in any case; other text is written at once, whatever the
// switch says.
int commandOutput(FilterRun& run, std::string_view rawArgument) {
    const std::string argument = trimmed(rawArgument);
    if (equalTextNoCase(argument, "on")) {
        run.outputOff = false;
        return 1;
    }
    if (equalTextNoCase(argument, "off")) {
        run.outputOff = true;
        return 1;
    }
    if (!argument.empty() && argument[0] == '@') {
        reportRunError(run, "@output may not contain a command.");
        return 0;
    }
    // Output is on for this text alone and then goes back to what it was, so a single line can be
    // written from a stretch that is off. The raw argument is written, since trimming would lose
    // its blanks and line end.
    const bool wasOff = run.outputOff;
    run.outputOff = false;
    const int result = processFilterText(run, rawArgument);
    run.outputOff = wasOff;
    return result;
}

int commandTranslate(FilterRun& run, const std::string& argument) {
    if (equalTextNoCase(argument, "false"))
        run.translate = false;
    else if (equalTextNoCase(argument, "true"))
        run.translate = true;
    else
        run.translate = std::atoi(argument.c_str()) != 0;
    return 1;
}

int commandGettext(FilterRun& run, const std::string& argument) {
    // The first comma ends the name, so the prompt may hold commas of its own.
    const std::size_t comma = argument.find(',');
    if (comma == std::string::npos) {
        showMessageCaption(nullptr, "Copy Filter Error", kMessageExclamation,
                           "Missing , in @gettext command.");
        return 0;
    }
    const std::string name = trimWhiteSpace(argument.substr(0, comma));
    const std::string prompt = trimWhiteSpace(argument.substr(comma + 1));
    SymbolTable& table = *run.sheet->symbols;
    SymbolTable* owner = &table;
    ExprSymbol* symbol = findLocalSymbol(run, name, owner);
    if (!symbol) {
        // As in assignVariable, a name that is not local belongs to the sheet's table; here a new
        // one starts as an empty string and not as 0.
        owner = &table;
        symbol = findOwnSymbol(table, name);
        if (!symbol)
            symbol = defineVariable(table, name, "\"\"", nullptr, nullptr, nullptr);
    }
    if (!symbol || symbol->kind == kSymbolArray) {
        showMessageCaption(nullptr, "Copy Filter Error", kMessageExclamation,
                           "Unable to define %s, or it is already defined as an array.",
                           name.c_str());
        return 0;
    }
    // The present value is the text the user starts from, formatted into a buffer of 64 bytes.
    char current[64] = "";
    formatValue(symbol->value, current, sizeof current);
    std::string text = current;
    if (!askFilterText(prompt, text)) {
        // Cancelling the question ends the whole run, not just this command, and no message
        // follows.
        run.stopped = true;
        return 0;
    }
    setVariableValue(*owner, symbol, ExprValue(text));
    return 1;
}

int commandFail(FilterRun& run, std::string_view argument) {
    // The message is the rest of the line as written, not evaluated. It goes through "%s" so that
    // a percent sign in it is not read as a format.
    showMessageCaption(nullptr, "Copy Filter Error", kMessageExclamation, "%s",
                       upToLineEnd(skipFilterBlanks(argument)).c_str());
    run.stopped = true;
    return 0;
}

// Makes the section the current one. A header or footer is emptied first, so a second @header
// replaces the first; @dest passes false and goes on after the text already there.
int selectSection(FilterRun& run, int kind, const std::string& name, bool empty) {
    run.section = getOutputSection(*run.output, kind, name);
    if (empty)
        run.output->sections[run.section].text.clear();
    return 1;
}

// ---- blocks

int commandIf(FilterRun& run, const std::string& argument) {
    ExprValue value;
    if (!evaluateFilterExpression(run, argument, value)) {
        reportRunError(run, "Bad if conditional in filter: %s", argument.c_str());
        return 0;
    }
    // The block is pushed even when the condition is false, unlike a loop's, because an elseif or
    // else may still run. executing tells whether the present branch runs, taken whether one has
    // run already; a block with taken set starts no further branch.
    FilterBlock block;
    block.kind = FilterBlockKind::kIf;
    block.executing = block.taken = filterConditionTrue(value);
    block.openingLine = run.lineNumber;
    run.blocks.push_back(std::move(block));
    return 1;
}

// Lines of an if block: the block's own words, and any other line while no
// branch runs. Answers whether the line was handled here, with the result.
bool handleIfLine(FilterRun& run, const FilterLine& line, int& result) {
    FilterBlock& block = topBlock(run);
    result = 1;
    switch (line.blockWord) {
    case kBlockWordEndif:
        run.blocks.pop_back();
        return true;
    case kBlockWordElseif:
        // The running branch ends at this word. taken stays set, so a later elseif is passed over
        // without evaluating its condition, and a later else does not run.
        if (block.executing) {
            block.executing = false;
        } else if (!block.taken) {
            ExprValue value;
            if (!evaluateFilterExpression(run, line.trimmedArgument, value)) {
                reportRunError(run, "Bad if conditional in elseif: %s",
                               line.trimmedArgument.c_str());
                result = 0;
            } else if (filterConditionTrue(value)) {
                block.executing = block.taken = true;
            }
        }
        return true;
    case kBlockWordElse:
        if (block.executing)
            block.executing = false;
        else if (!block.taken)
            block.executing = block.taken = true;
        return true;
    default:
        break;
    }
    if (block.executing)
        return false;
    // A command that opens a block is skipped together with its body, so that an @endif inside it
    // is not taken for the end of this one. For other words skipFilterBlock has nothing to skip
    // and answers 1.
    if (!line.word.empty())
        result = skipFilterBlock(run, line.word);
    return true;
}

// Tests the condition once before the body and pushes the block only when it holds; later rounds
// are tested by endLoopIteration, which uses the condition stored here.
int commandWhile(FilterRun& run, const std::string& argument, std::string_view word) {
    FilterBlock block;
    block.kind = FilterBlockKind::kWhile;
    block.condition = argument.substr(0, 511);
    // The @while line has been read already, so this is the place after it, where each further
    // round begins.
    block.start = currentFilterPosition(run);
    block.openingLine = run.lineNumber;
    ExprValue value;
    if (checkFilterCancel(run))
        return 0;
    if (!evaluateFilterExpression(run, block.condition, value)) {
        reportRunError(run, "Bad while conditional in filter");
        return 0;
    }
    // No block is pushed here: the skip goes past the @endwhile, which would otherwise find no
    // loop to end.
    if (!filterConditionTrue(value))
        return skipFilterBlock(run, word);
    run.blocks.push_back(std::move(block));
    return 1;
}

// Splits "(i=0; i<3; i=i+1)" into the start "i=0", the condition "i<3" and the step "i=i+1". The
// body then runs with i at 0, 1 and 2, and the loop ends when the step makes it 3.
int commandFor(FilterRun& run, const std::string& rawArgument, std::string_view word) {
    std::string argument = trimWhiteSpace(rawArgument);
    if (argument.empty()) {
        reportRunError(run, "Empty @for");
        return 0;
    }
    // The outer parentheses are optional and are removed only as a pair.
    if (argument.front() == '(' && argument.back() == ')')
        argument = argument.substr(1, argument.size() - 2);
    const std::size_t first = argument.find(';');
    const std::size_t second = first == std::string::npos ? first : argument.find(';', first + 1);
    if (second == std::string::npos) {
        reportRunError(run, "Missing semicolon in for: %s", argument.c_str());
        return 0;
    }
    const std::string initial = trimWhiteSpace(argument.substr(0, first));
    FilterBlock block;
    block.kind = FilterBlockKind::kFor;
    block.condition = trimWhiteSpace(argument.substr(first + 1, second - first - 1));
    block.step = trimWhiteSpace(argument.substr(second + 1));
    block.start = currentFilterPosition(run);
    block.openingLine = run.lineNumber;
    // The start runs once, before the first test, so the condition can use the variable it sets.
    // It may be empty, as may the step, but both semicolons must be there.
    if (!initial.empty() && !commandAssign(run, initial))
        return 0;
    if (checkFilterCancel(run))
        return 0;
    ExprValue value;
    if (!evaluateFilterExpression(run, block.condition, value)) {
        reportRunError(run, "Bad for conditional in filter");
        return 0;
    }
    if (!filterConditionTrue(value))
        return skipFilterBlock(run, word);
    run.blocks.push_back(std::move(block));
    return 1;
}

// The end of a while or for body: test again, and go round or leave.
int endLoopIteration(FilterRun& run) {
    FilterBlock& block = topBlock(run);
    // The step comes before the test, so the condition sees the new value. Only a @for has one.
    if (block.kind == FilterBlockKind::kFor && !block.step.empty() &&
        !commandAssign(run, block.step))
        return 0;
    // Asked in each round, so that the user can stop a loop whose condition stays true.
    if (checkFilterCancel(run))
        return 0;
    ExprValue value;
    if (!evaluateFilterExpression(run, block.condition, value)) {
        reportRunError(run, block.kind == FilterBlockKind::kFor
                                ? "Bad for conditional in filter"
                                : "Bad while conditional in filter");
        return 0;
    }
    // The block stays open for another round. Its start lies after the opening line, so the @for
    // is not run again and its start assignment is not repeated.
    if (filterConditionTrue(value))
        gotoFilterPosition(run, block.start);
    else
        run.blocks.pop_back();
    return 1;
}

// Depth first: each item or sublist, and after a sublist its children.
void collectItems(ItemRecord* first, std::vector<ItemRecord*>& items) {
    // Holds, for each sublist gone into, the item to go on with afterwards, the deepest last; this
    // takes the place of recursion. A, B with children C and D, then E, come out as A, B, C, D, E.
    std::vector<ItemRecord*> pending;
    for (ItemRecord* item = first; item;) {
        items.push_back(item);
        if (item->firstChild) {
            if (item->next)
                pending.push_back(item->next.get());
            item = item->firstChild.get();
        } else if (item->next) {
            item = item->next.get();
        } else if (!pending.empty()) {
            item = pending.back();
            pending.pop_back();
        } else {
            item = nullptr;
        }
    }
}

// Makes the item current in the run, in the item lookup and in the symbol table, which have to
// agree for the body's formulas. It also notes how long the section is, so that endForeachItem can
// tell whether the round wrote anything.
void enterForeachItem(FilterRun& run, FilterBlock& block) {
    ItemRecord* item = block.items[block.index];
    run.currentItem = item;
    setLookupItem(item, nullptr);
    run.sheet->symbols->currentItem = item;
    run.sheet->symbols->secondContext = item;
    block.sectionLengthAtStart = currentSectionText(run).size();
    gotoFilterPosition(run, block.start);
}

// Reads the list name and an optional delimiter, gathers the items in advance and starts the first
// round. splitCommand has dropped the opening parenthesis after the word, so "@foreach(Skills,; )"
// arrives as "Skills,; )" and gives the list "Skills" and the delimiter "; " with its blank.
int commandForeach(FilterRun& run, const std::string& argument, std::string_view word) {
    const std::size_t close = argument.find(')');
    if (close == std::string::npos) {
        reportRunError(run, "List missing ')'");
        return 0;
    }
    const std::size_t comma = argument.find(',');
    std::string listName;
    std::string delimiter;
    // A comma after the closing parenthesis does not count, and the list then has no delimiter.
    if (comma != std::string::npos && comma < close) {
        listName = argument.substr(0, comma);
        const std::size_t end = argument.find(')', comma + 1);
        if (end == std::string::npos) {
            reportRunError(run, "No delimiter found");
            return 0;
        }
        delimiter = argument.substr(comma + 1, end - comma - 1);
    } else {
        listName = argument.substr(0, close);
    }
    // A name between percent signs stands for the string value of that variable, of which up to 32
    // characters are used. When there is no such string variable the name stays as written,
    // percent signs included.
    if (listName.size() > 3 && listName.front() == '%' && listName.back() == '%') {
        const std::string variable = listName.substr(1, listName.size() - 2);
        ExprSymbol* symbol = findFilterVariable(run, variable);
        if (symbol && symbol->kind == kSymbolVariable && symbol->value.isString())
            listName = symbol->value.string().substr(0, 32);
    }
    ItemRecord* first = nullptr;
    // A leading "*" asks for a data list of the game system, other names for a list of the sheet.
    // A sheet with no game system fails in the same way as an unknown data list.
    if (!listName.empty() && listName[0] == '*') {
        DataSheetCategory* category =
            run.sheet->gameSystem
                ? findGameSystemCategory(*run.sheet->gameSystem, listName.substr(1), false)
                : nullptr;
        if (!category) {
            reportRunError(run, "Can't find data list %s", listName.c_str());
            return 0;
        }
        first = category->firstItem.get();
    } else {
        SheetListRecord* list = findListByName(run.sheet, listName);
        if (!list) {
            reportRunError(run, "Can't find list window %s", listName.c_str());
            return 0;
        }
        // On a blank sheet the list must still exist, but it counts as empty and the body is
        // skipped. The data lists above are gone through even then.
        if (!run.blankSheet)
            first = list->firstItem.get();
    }
    FilterBlock block;
    block.kind = FilterBlockKind::kForeach;
    collectItems(first, block.items);
    if (block.items.empty())
        return skipFilterBlock(run, word);
    block.delimiter = delimiter;
    block.start = currentFilterPosition(run);
    block.openingLine = run.lineNumber;
    // What was current before the loop is kept in the block and put back after the last item, so
    // an inner @foreach returns to the outer one's item.
    block.previousItem = run.currentItem;
    block.previousSecondContext = run.sheet->symbols->secondContext;
    block.previousOption = run.currentOption;
    // Only the outermost @foreach pushes an item lookup; an inner one changes the item of the
    // lookup already there. The flag marks the block that has to pop it, which keeps the push and
    // the pop paired.
    const bool outermost = std::none_of(run.blocks.begin(), run.blocks.end(),
                                        [](const FilterBlock& b) { return b.pushedLookup; });
    if (outermost) {
        pushItemLookup(run.sheet, run.sheet->symbols.get());
        block.pushedLookup = true;
    }
    run.blocks.push_back(std::move(block));
    // Entered only after the push, because the stored block, and not the one moved from, has to
    // take the section length.
    enterForeachItem(run, topBlock(run));
    return 1;
}

int endForeachItem(FilterRun& run) {
    FilterBlock& block = topBlock(run);
    const bool wrote = currentSectionText(run).size() > block.sectionLengthAtStart;
    if (block.index + 1 < block.items.size()) {
        // The delimiter is put between items, after a round that wrote something. With the
        // delimiter ", " and items A, B and C of which B writes nothing, the result is "A, C".
        if (wrote && !block.delimiter.empty() && !putFilterText(run, block.delimiter))
            return 0;
        ++block.index;
        enterForeachItem(run, block);
        return 1;
    }
    run.currentItem = block.previousItem;
    run.currentOption = block.previousOption;
    run.sheet->symbols->secondContext = block.previousSecondContext;
    if (block.pushedLookup)
        popItemLookup();
    else
        setLookupItem(block.previousItem, nullptr);
    run.blocks.pop_back();
    return 1;
}

void collectPrintableOptions(ItemRecord& item, bool inherited,
                             std::vector<const OptionRecord*>& out) {
    constexpr uint32_t kOptionHidden = 1u << 0;
    constexpr uint32_t kOptionNotInherited = 1u << 5;
    bool fromParent = false;
    // Goes from the item up through its parents, so the item's own options come before inherited
    // ones.
    for (ItemRecord* owner = &item; owner; owner = owner->parent) {
        for (const OptionRecord* option = owner->extras().options.get(); option;
             option = option->next.get()) {
            if (option->optionFlags & kOptionHidden)
                continue;
            if (option->value && option->value->rfind("?+0", 0) == 0)
                continue;
            // The flag holds back an option only from the items below; for its own item it is
            // still printed.
            if (fromParent && (option->optionFlags & kOptionNotInherited))
                continue;
            out.push_back(option);
        }
        // The climb ends at the first parent without the inherit flag. A grandparent's options
        // therefore reach the item only when both the parent and the grandparent have it.
        if (!inherited || !owner->parent || !owner->parent->hasFlag(kItemInheritOpts))
            break;
        fromParent = true;
    }
}

// Starts the round for one option in the way enterForeachItem does for an item; the current item
// stays as it is.
void enterOption(FilterRun& run, FilterBlock& block) {
    run.currentOption = block.options[block.index];
    setLookupItem(run.currentItem, run.currentOption);
    block.sectionLengthAtStart = currentSectionText(run).size();
    gotoFilterPosition(run, block.start);
}

int commandOptions(FilterRun& run, std::string_view rawArgument, std::string_view word) {
    if (!run.currentItem) {
        reportRunError(run, "Cannot use @options outside @foreach");
        return 0;
    }
    // All open blocks are searched and not just the top one, so an @options within an @if within
    // another @options is refused as well.
    if (std::any_of(run.blocks.begin(), run.blocks.end(),
                    [](const FilterBlock& b) { return b.kind == FilterBlockKind::kOptions; })) {
        reportRunError(run, "Cannot nest @options");
        return 0;
    }
    std::string_view separator;
    // Taken from the raw argument, since the blanks of a separator matter: "@options(, )" gives ",
    // ". With no argument there is no separator, but one that has text needs its ")". At most 63
    // characters are used.
    const std::string_view argument = rawArgument.substr(0, rawArgument.find_first_of("\r\n"));
    if (!argument.empty()) {
        const std::size_t close = argument.find(')');
        if (close == std::string_view::npos) {
            reportRunError(run, "@options missing ')'");
            return 0;
        }
        separator = argument.substr(0, std::min<std::size_t>(close, 63));
    }
    // An item of its own with no options has none to print: most items of a
    // list pass here without a block made for them.
    const ItemRecord& item = *run.currentItem;
    const bool mayHaveOptions = item.extras().options || item.parent;
    if (run.blankSheet || !mayHaveOptions || countPrintableOptions(*run.currentItem) == 0)
        return skipFilterBlock(run, word);
    FilterBlock block;
    block.kind = FilterBlockKind::kOptions;
    collectPrintableOptions(*run.currentItem, run.printInheritedOptions, block.options);
    // The count above is given only the item and not whether inherited options are printed, so the
    // list can still turn out empty.
    if (block.options.empty())
        return skipFilterBlock(run, word);
    block.delimiter = separator;
    block.previousOption = run.currentOption;
    block.start = currentFilterPosition(run);
    block.openingLine = run.lineNumber;
    run.blocks.push_back(std::move(block));
    enterOption(run, topBlock(run));
    return 1;
}

int endOptionsItem(FilterRun& run) {
    FilterBlock& block = topBlock(run);
    const bool wrote = currentSectionText(run).size() > block.sectionLengthAtStart;
    if (block.index + 1 < block.options.size()) {
        // The separator follows the rule of endForeachItem: between options, after one that wrote
        // something.
        if (wrote && !block.delimiter.empty() && !putFilterText(run, block.delimiter))
            return 0;
        ++block.index;
        enterOption(run, block);
        return 1;
    }
    run.currentOption = block.previousOption;
    // The item stays current, as its @foreach round goes on after the options; only the option
    // leaves the lookup.
    setLookupItem(run.currentItem, nullptr);
    run.blocks.pop_back();
    return 1;
}

// The words that end the block a command opens; none for a command that
// opens no block.
bool endsBlock(std::string_view opener, std::string_view word) {
    if (isWord(opener, "if"))
        return isWord(word, "end") || isWord(word, "endif");
    if (isWord(opener, "for"))
        return isWord(word, "endfor");
    // "@endfor" ends a @foreach as well as a @for, so the innermost opener has to be known before
    // the word can be judged.
    if (isWord(opener, "foreach"))
        return isWord(word, "endfor") || isWord(word, "endforeach");
    if (isWord(opener, "while"))
        return isWord(word, "endwhile");
    if (isWord(opener, "options"))
        return isWord(word, "endoptions");
    return false;
}

// Has to list the same words as endsBlock. A word known only here would open a block that nothing
// closes, and the skip would run to the end of the text.
bool opensBlock(std::string_view word) {
    return isWord(word, "if") || isWord(word, "for") || isWord(word, "foreach") ||
           isWord(word, "while") || isWord(word, "options");
}

// Splits a command line: the command and the text of its argument.
struct SplitCommand {
    int command = kCmdUnknown;
    // Both views point into the line given to splitCommand, so that text has to outlive them.
    std::string_view word;
    std::string_view argument;
};

SplitCommand splitCommand(std::string_view line) {
    SplitCommand split;
    // The line must have its "@" after the blanks; it is dropped here without a test.
    const std::string_view afterAt = skipFilterBlanks(line).substr(1);
    split.word = filterCommandWord(afterAt);
    const std::string_view rest = afterAt.substr(split.word.size());
    const std::string_view afterBlanks = skipFilterBlanks(rest);
    split.command = findCommand(split.word);
    // An "=" after the word makes the line an assignment even when the word is a command: "@output
    // = 3" sets a variable called output. The argument is all the text after the "@", because the
    // name belongs to it.
    if (!afterBlanks.empty() && afterBlanks[0] == '=') {
        split.command = kCmdAssign;
        split.argument = afterAt;
        return split;
    }
    // Only a word that is no command is taken as a call, so "@if(x)" stays an if. A subroutine
    // named like a command can be reached through @call.
    if (!afterBlanks.empty() && afterBlanks[0] == '(' && split.command == kCmdUnknown) {
        split.command = kCmdCall;
        split.argument = afterAt;
        return split;
    }
    // Blanks after the word are dropped and the rest is kept whole. Without blanks, the one
    // character that ended the word is dropped: "options(, )" leaves ", )".
    if (afterBlanks.size() != rest.size())
        split.argument = afterBlanks;
    else
        split.argument = rest.empty() ? rest : rest.substr(1);
    return split;
}

// The words an open block looks for in its lines.
int blockWordOf(std::string_view word) {
    if (isWord(word, "endif") || isWord(word, "end"))
        return kBlockWordEndif;
    if (isWord(word, "elseif"))
        return kBlockWordElseif;
    if (isWord(word, "else"))
        return kBlockWordElse;
    // The first six letters are enough, so this covers "endfor" and "endforeach" alike.
    if (word.size() >= 6 && isWord(word.substr(0, 6), "endfor"))
        return kBlockWordEndfor;
    return kBlockWordNone;
}

void splitCommandLine(FilterLine& line) {
    const SplitCommand split = splitCommand(line.text);
    line.command = split.command;
    line.word = split.word;
    line.argument = split.argument;
    line.trimmedArgument = trimmed(split.argument);
    line.blockWord = blockWordOf(split.word);
    const std::string& argument = line.trimmedArgument;
    if (line.command == kCmdAssign) {
        // An @assign without an "=" leaves both parts empty, and assignVariable reports it when
        // the line is run.
        std::tie(line.assignedName, line.assignedFormula) = splitAssignment(argument);
        line.hasAssignment = true;
    } else if (line.command == kCmdVar && !definesArray(argument)) {
        const std::size_t comma = argument.find(',');
        const std::size_t equals = argument.find('=');
        // Split in advance only when the "=" comes before any comma; all that follows it is then
        // the formula, so "a=max(1,2)" keeps its comma. "a, b=2" is left to defineLocalVariables.
        if (equals != std::string::npos && (comma == std::string::npos || equals < comma)) {
            std::tie(line.assignedName, line.assignedFormula) = splitAssignment(argument);
            line.hasAssignment = true;
        }
    }
}

// Runs the commands that need no particular block on top. Most get the trimmed argument, while
// @fail, @options and @output get the raw one, the last two because blanks matter to them.
int runCommand(FilterRun& run, FilterLine& line) {
    const std::string& argument = line.trimmedArgument;
    const SplitCommand split{line.command, line.word, line.argument};
    switch (split.command) {
    case kCmdArray:
        return defineArrayIn(run, *run.sheet->symbols, argument);
    case kCmdAssign:
        // The links live in the line, so a line run again in a loop brings back the ones from its
        // earlier run.
        return assignVariable(run, line.assignedName, line.assignedFormula,
                              {&line.assignedExpression, &line.assignedLocal});
    case kCmdCall:
        return callFilterSubroutine(run, argument);
    case kCmdDest:
        return selectSection(run, kSectionBody, argument, false);
    case kCmdExit:
        // The 0 is the same as for a failure, but no message is shown; stopped tells that the run
        // was ended.
        run.stopped = true;
        return 0;
    case kCmdFail:
        return commandFail(run, split.argument);
    case kCmdFooter:
        return selectSection(run, kSectionFooter, argument, true);
    case kCmdHeader:
        return selectSection(run, kSectionHeader, argument, true);
    case kCmdFor:
        return commandFor(run, argument, split.word);
    case kCmdForeach:
        return commandForeach(run, argument, split.word);
    case kCmdGettext:
        return commandGettext(run, argument);
    case kCmdIf:
        return commandIf(run, argument);
    case kCmdMessage:
        return commandMessage(run, argument);
    case kCmdOptions:
        return commandOptions(run, split.argument, split.word);
    case kCmdOutput:
        return commandOutput(run, split.argument);
    case kCmdSub:
        return defineFilterSubroutine(run, argument);
    case kCmdEndsub:
        return endFilterSubroutine(run, argument);
    case kCmdTranslate:
        return commandTranslate(run, argument);
    case kCmdVar:
        return commandVar(run, line);
    case kCmdWhile:
        return commandWhile(run, argument, split.word);
    case kCmdWritepicture:
        return writeFilterPicture(run, argument);
    default:
        return failBadCommand(run, split.word);
    }
}

} // namespace

// Takes letters, digits and underscores, at most 127 of them; the result is empty when another
// character comes first. The cast is needed because isalnum is not defined for negative values.
std::string_view filterCommandWord(std::string_view afterAt) {
    std::size_t n = 0;
    while (n < afterAt.size() && n < 127 &&
           (std::isalnum(static_cast<unsigned char>(afterAt[n])) || afterAt[n] == '_'))
        ++n;
    return afterAt.substr(0, n);
}

// Knows the listed words alone: the "x" of "@x = 1" or "@x(1)" gives false, though splitCommand
// makes a command of such a line.
bool isBodyCommand(std::string_view word) {
    return findCommand(word) != kCmdUnknown;
}

// Splits the line the first time it is run and keeps the parts in it for later rounds. The
// innermost block then has the first say: an open if sees the line before anything else, since
// nothing may act on it while no branch runs.
int dispatchFilterCommand(FilterRun& run, FilterLine& line) {
    if (line.command == kLineNotSplit)
        splitCommandLine(line);
    if (topIs(run, FilterBlockKind::kIf)) {
        int result = 1;
        if (handleIfLine(run, line, result))
            return result;
    }
    // Has to come before the switch, where "endfor" is accepted only as the end of a @for.
    if (topIs(run, FilterBlockKind::kForeach) && line.blockWord == kBlockWordEndfor)
        return endForeachItem(run);
    // A closing word must fit the block on top. An @if left open inside a loop therefore turns the
    // loop's closing word into a bad command.
    switch (line.command) {
    case kCmdEndwhile:
        return topIs(run, FilterBlockKind::kWhile) ? endLoopIteration(run)
                                                   : failBadCommand(run, line.word);
    case kCmdEndfor:
        return topIs(run, FilterBlockKind::kFor) ? endLoopIteration(run)
                                                 : failBadCommand(run, line.word);
    case kCmdEndoptions:
        return topIs(run, FilterBlockKind::kOptions) ? endOptionsItem(run)
                                                     : failBadCommand(run, line.word);
    // Reached only when no open @if or @foreach on top has claimed the word.
    case kCmdElse:
    case kCmdElseif:
    case kCmdEndforeach:
        return failBadCommand(run, line.word);
    default:
        return runCommand(run, line);
    }
}

int skipFilterBlock(FilterRun& run, std::string_view word) {
    // The line that opens the block was read last; where its block ends
    // depends on the text alone.
    FilterLine& openerLine = currentFilterLine(run);
    // The end found by an earlier skip is kept with the opening line, so a block skipped again in
    // a loop is not searched through a second time.
    if (openerLine.skipEnd.valid) {
        gotoFilterPosition(run, openerLine.skipEnd);
        return 1;
    }
    if (!opensBlock(word))
        return 1;
    const std::string opener(word);
    const int openingLine = run.lineNumber;
    // The openers still waiting for their end, innermost last. For @if, @for, @endfor, @endif it
    // grows to two, shrinks to one at @endfor and is empty at @endif, where the search stops.
    std::vector<std::string> open{opener};
    while (!open.empty()) {
        bool failed = false;
        const FilterLine* line = readFilterLine(run, failed);
        if (line == nullptr) {
            // The message is for text that ran out; when the reading itself failed, only the 0 is
            // returned.
            if (!failed) {
                showMessageCaption(
                    nullptr, "Filter Processing Error", kMessageExclamation,
                    "Could not find closing command for @%s, starting around line %d.",
                    opener.c_str(), openingLine);
            }
            return 0;
        }
        const std::string_view inner = commandWordOfLine(line->text);
        if (inner.empty())
            continue;
        if (endsBlock(open.back(), inner))
            open.pop_back();
        else if (opensBlock(inner))
            open.emplace_back(inner);
    }
    // The closing line has been read by now, so the run goes on after it.
    openerLine.skipEnd = currentFilterPosition(run);
    return 1;
}

// Clears what is still open when the text ends, innermost first. An if or a call is closed without
// a word, while an open loop is an error; an open @options stops the run with no message of its
// own.
int closeFilterBlocksAtEnd(FilterRun& run) {
    while (!run.blocks.empty()) {
        switch (run.blocks.back().kind) {
        case FilterBlockKind::kIf:
        case FilterBlockKind::kCall:
            run.blocks.pop_back();
            break;
        case FilterBlockKind::kWhile:
            reportRunError(run, "Missing endwhile");
            return 0;
        case FilterBlockKind::kFor:
            reportRunError(run, "Missing @endfor");
            return 0;
        case FilterBlockKind::kForeach:
            reportRunError(run, "Never found @endforeach");
            return 0;
        case FilterBlockKind::kOptions:
            run.stopped = true;
            return 0;
        }
    }
    return 1;
}

// Answers 1 when the user has cancelled, the reverse of the commands, where 1 means go on; callers
// return 0 on it.
int checkFilterCancel(FilterRun& run) {
    if (!cancelKeyPressed())
        return 0;
    showMessageCaption(nullptr, "Filter Canceled", kMessageExclamation, "Filter canceled by user.");
    run.stopped = true;
    return 1;
}
