#pragma once
// The state of a filter run, shared by the line loop, the body commands, the
// substitutions and the subroutines: the run that the entry point made is
// passed to each of them. Not for other libraries.

#include "expr/expr_value.h"
#include "expr/symbol_table.h"
#include "filters/filter_run.h"
#include "filters/filter_variables.h"
#include "textformat/filter_errors.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ItemRecord;
struct OptionRecord;

struct FilterPosition {
    std::size_t offset = 0;
    int line = 0;
    int debugLine = 0;
    bool valid = false;
};

// The words an open block looks for in a command line.
enum FilterBlockWord : int {
    kBlockWordNone,
    kBlockWordEndif, // endif or end
    kBlockWordElseif,
    kBlockWordElse,
    kBlockWordEndfor, // any word that starts with endfor
};

constexpr int kLineNotSplit = -2;

// A piece of a line of text, as parsed once: bytes written as they are, a
// "%...%" substitution, a "?condition?then?else?" conditional (its branch
// pieces follow it), or the error the text has at that point.
enum class FilterPieceKind { kText, kExpression, kDialogField, kProperty, kConditional, kError };

enum class FilterTextError {
    kMissingPercent,
    kTooManyEscapes,
    kNameTooLong,
    kMissingQuestionMark,
};

struct FilterCompiledExpression;

// Where a parsed piece or line keeps the compiled form of its expression,
// found by its text the first time, so that running it again for the next
// item looks nothing up.
struct FilterExpressionLink {
    FilterCompiledExpression* compiled = nullptr;
    std::uint64_t generation = 0;
};

// What the run's scopes hold: a local variable found under one stamp is the
// one found under an equal stamp. Scopes that come and go change the epoch,
// a variable defined or removed changes a count.
struct FilterScopeStamp {
    std::uint64_t epoch = 0;
    std::size_t innerSymbols = 0;
    std::size_t outerSymbols = 0;
    bool operator==(const FilterScopeStamp&) const = default;
};

// A local variable a line or a name found once, kept while the scopes stay
// as they were: a body line runs once for every item.
struct FilterLocalLink {
    ExprSymbol* symbol = nullptr;
    SymbolTable* owner = nullptr;
    FilterScopeStamp stamp;
};

struct FilterTextPiece {
    FilterPieceKind kind = FilterPieceKind::kText;
    // The bytes; the expression; the reference after "@"; the condition.
    std::string text;
    // A property: its name as item properties know it, and its id.
    std::string propertyName;
    int propertyId = 0;
    // A conditional: how many pieces each branch has, then-branch first.
    std::size_t thenPieces = 0;
    std::size_t elsePieces = 0;
    FilterTextError error = FilterTextError::kMissingPercent;
    // An expression or a condition: a cache beside the parsed text.
    mutable FilterExpressionLink expression;
};

// A line of the body as the run first read it. A body line runs once for
// every item of a list, so what can be known of it from its text alone is
// worked out once in a run and kept here.
struct FilterLine {
    std::string text;     // remark cut, with its line end
    std::size_t next = 0; // where the following line starts
    bool comment = false; // a "#" line: passed over
    bool tooLong = false; // refused when reached
    bool atLine = false;  // its first non-blank is "@"
    int formatting = 0;   // the formatting command of an "@" line, or 0
    // A body command line split into its command, word and argument (views
    // into text), with the argument trimmed and the block word it is.
    int command = kLineNotSplit;
    std::string_view word;
    std::string_view argument;
    std::string trimmedArgument;
    int blockWord = kBlockWordNone;
    // An assignment, and a "@var" of one variable with a formula: the name
    // and the formula, trimmed.
    bool hasAssignment = false;
    std::string assignedName;
    std::string assignedFormula;
    FilterExpressionLink assignedExpression;
    FilterLocalLink assignedLocal;
    // After the end of the block the line opens, once a skip found it.
    FilterPosition skipEnd;
    // A line of text, parsed when first written.
    bool parsed = false;
    std::vector<FilterTextPiece> pieces;
};

struct FilterSubroutine {
    std::string name;
    std::vector<std::string> parameters;
    FilterPosition body;
    int line = 0;
};

enum class FilterBlockKind { kIf, kWhile, kFor, kForeach, kOptions, kCall };

// One open block of the body. Blocks are kept on a stack of their own, not
// on the C++ stack, so that however deeply a filter nests them nothing
// overflows.
struct FilterBlock {
    FilterBlockKind kind = FilterBlockKind::kIf;
    FilterPosition start; // just after the opening line
    int openingLine = 0;
    // if
    bool executing = false;
    bool taken = false;
    // while and for
    std::string condition;
    std::string step;
    // foreach and options: what is walked, where the walk is, the delimiter
    std::vector<ItemRecord*> items;
    std::vector<const OptionRecord*> options;
    std::size_t index = 0;
    std::string delimiter;
    std::size_t sectionLengthAtStart = 0;
    ItemRecord* previousItem = nullptr;
    ItemRecord* previousSecondContext = nullptr;
    const OptionRecord* previousOption = nullptr;
    bool pushedLookup = false;
    // call
    const FilterSubroutine* subroutine = nullptr;
    FilterPosition returnTo;
    bool debugEntered = false; // the script debugger entered a frame for it
};

struct FilterScope {
    std::unique_ptr<SymbolTable> table;
    SymbolTable* previousOverlay = nullptr;
};

// The compiled expression texts of a run (filter_expressions.cpp).
struct FilterExpressionCache;
struct FilterExpressionCacheDeleter {
    void operator()(FilterExpressionCache* cache) const;
};

struct FilterRun;

// The name resolver a run installs on the sheet's table and its scopes: it
// answers from the run's local variables and "@" names. Which run installed
// the table's resolver is known from it.
struct FilterNameResolver {
    FilterRun* run = nullptr; // not owned
    bool operator()(const std::string& name, ExprValue& value) const;
};

struct FilterRun {
    explicit FilterRun(const FilterRunSettings& settings);
    // The resolvers it installs point at it.
    FilterRun(const FilterRun&) = delete;
    FilterRun& operator=(const FilterRun&) = delete;

    CharacterSheet* sheet = nullptr;
    FilterOutput* output = nullptr;
    std::size_t section = 0;
    bool outputOff = false;
    bool translate = true;
    int translationCount = 0;
    const std::string* text = nullptr;
    // The lines read so far, by their index from the start of the text (the
    // debugger line before it is read); a deque, so views into them last.
    std::deque<FilterLine> lines;
    std::size_t position = 0;
    int lineNumber = 0;
    int debugLine = 0;
    bool dropFormatting = false;
    int blankSheet = 0;
    ItemRecord* currentItem = nullptr;
    const OptionRecord* currentOption = nullptr;
    bool printInheritedOptions = true;
    bool useAliases = false;
    std::vector<FilterScope> scopes;
    // Changes whenever a scope comes or goes; never goes back, so that a
    // stamp taken earlier in the run matches no later scopes.
    std::uint64_t scopeEpoch = 1;
    std::unordered_map<std::string, std::unique_ptr<FilterSubroutine>> subroutines;
    std::vector<FilterBlock> blocks;
    // Formulas of "@var" lines that name nothing, with their values.
    std::unordered_map<std::string, ExprValue> constantFormulas;
    std::unique_ptr<FilterExpressionCache, FilterExpressionCacheDeleter> expressions;
    std::string filterName;
    int pageNumber = 0;
    // Set by exit, fail and a cancel: the run ends without output.
    bool stopped = false;
    std::uint64_t linesRun = 0;
    std::size_t outputBytes = 0;
    FilterRunLimits limits;
    // Last: a long table that most lines never look at.
    std::array<std::optional<std::string>, 256> translations;

    // What "@" names of the run's formulas read.
    FilterNames names() const { return {sheet, pageNumber, blankSheet}; }
};

// A failure in the filter's text: the message with the run's line, under
// "Filter Error".
void reportRunError(const FilterRun& run, const char* format, ...) VELL_PRINTF(2, 3);

FilterScopeStamp filterScopeStamp(const FilterRun& run);

// Where the run reads next, and jumping there.
FilterPosition currentFilterPosition(const FilterRun& run);
void gotoFilterPosition(FilterRun& run, const FilterPosition& position);

// The next line of the body with its line end (comments dropped, a "#"
// remark cut); none at the end of the text or after an error (then `failed`
// is set). It lives as long as the run.
FilterLine* readFilterLine(FilterRun& run, bool& failed);
// The line read last.
FilterLine& currentFilterLine(FilterRun& run);

// Processes a text as a line: escapes, substitutions and conditionals
// (unless allowConditional is false); 1 or 0.
int processFilterText(FilterRun& run, std::string_view text, bool allowConditional = true);
// The same for a line of the body, parsed once in a run.
int processFilterLineText(FilterRun& run, FilterLine& line);

// Output of the run: literal characters are never translated, written texts
// are. False when the output has grown beyond its bound (reported).
bool putFilterChar(FilterRun& run, char c);
bool putFilterText(FilterRun& run, std::string_view text);
bool putFilterBytes(FilterRun& run, std::string_view bytes); // untranslated

// The current section's text.
std::string& currentSectionText(FilterRun& run);

// Evaluates an expression in the current sheet's table; false with the
// expression error text when it fails. A text is compiled once in a run; a
// link, when given, finds it again without a look-up.
bool evaluateFilterExpression(FilterRun& run, const std::string& text, ExprValue& value,
                              FilterExpressionLink* link = nullptr);
// The same for the item as the current one and second context.
bool evaluateFilterExpressionFor(FilterRun& run, ItemRecord* item, const std::string& text,
                                 ExprValue& value);
// Forgets the compiled texts: their code refers to the run's symbols.
void clearFilterExpressions(FilterRun& run);

// The body commands: a line from its "@"; 1 to go on, 0 to end the run.
int dispatchFilterCommand(FilterRun& run, FilterLine& line);
// Skips to the end of the block the command word opens; 1, or 0 after the
// message.
int skipFilterBlock(FilterRun& run, std::string_view word);
// At the end of the text: closes the open blocks. 1, or 0 after a message.
int closeFilterBlocksAtEnd(FilterRun& run);
// 1 when the user pressed the cancel key (reported).
int checkFilterCancel(FilterRun& run);

// Writes a substitution piece. 1 or 0.
int writeFilterSubstitution(FilterRun& run, const FilterTextPiece& piece);

// The text after its leading blanks and tabs.
inline std::string_view skipFilterBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return text.substr(i);
}

// The command word after "@" (letters, digits, "_", at most 127).
std::string_view filterCommandWord(std::string_view afterAt);

// Local variables and subroutines.
int defineLocalVariables(FilterRun& run, const std::string& argument);
// One local variable with its formula, both trimmed.
int defineLocalVariable(FilterRun& run, const std::string& name, const std::string& formula);
// The same for a line, which remembers the variable it defined.
int defineLocalVariable(FilterRun& run, const std::string& name, const std::string& formula,
                        FilterLocalLink& link);
ExprSymbol* findLocalSymbol(const FilterRun& run, const std::string& name);
// The same with the scope's table it was found in.
ExprSymbol* findLocalSymbol(const FilterRun& run, const std::string& name, SymbolTable*& owner);
// The same through a link that remembers what it found.
ExprSymbol* findLocalSymbol(const FilterRun& run, const std::string& name, SymbolTable*& owner,
                            FilterLocalLink& link);
ExprSymbol* findFilterVariable(const FilterRun& run, const std::string& name);
bool pushFilterScope(FilterRun& run, std::unique_ptr<SymbolTable> table);
void popFilterScope(FilterRun& run);
void resetFilterScopes(FilterRun& run);
void clearFilterSubroutines(FilterRun& run);
// Tells the script debugger that the calls still open are left, innermost
// first, as a run ends.
void leaveOpenFilterCalls(FilterRun& run);
int callFilterSubroutine(FilterRun& run, const std::string& argument);
int defineFilterSubroutine(FilterRun& run, const std::string& argument);
int endFilterSubroutine(FilterRun& run, const std::string& argument);
bool isBodyCommand(std::string_view word);

// "@writepicture field, format, encoding[, file expression]"; 1 or 0.
int writeFilterPicture(FilterRun& run, const std::string& argument);
