#pragma once
// The state of the one running script, the token codes, and how scripts
// report errors and notice a cancel.

#include "expr/expr_value.h"
#include "scripts/script_expressions.h"
#include "scripts/script_text_memo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

struct CharacterSheet;
struct ItemRecord;
struct OptionRecord;
struct SheetListRecord;
struct SymbolTable;

// Codes of readToken: the keywords, and the tokenizer's own codes.
enum ScriptTokenCode : int {
#define SCRIPT_KEYWORD(code, constant, text) kScript##constant = code,
#define SCRIPT_KEYWORD_ALIAS(code, text)
#include "scripts/script_keywords.def"
#undef SCRIPT_KEYWORD
#undef SCRIPT_KEYWORD_ALIAS
    kScriptComma = 14,
    kScriptEndOfText = 34,
    kScriptEquals = 53,
    kScriptOpenBrace = 69,
    kScriptOpenParen = 73,
    kScriptCloseBrace = 89,
    kScriptCloseParen = 92,
    kScriptSemicolon = 95,
    kScriptValue = 103,
    kScriptTilde = 108,
};

// Every token, raw argument text and expanded text must fit in this many
// bytes with a terminator.
constexpr std::size_t kScriptBufferSize = 10000;

// Where the most recent token began, so that a statement can back up to it.
struct ScriptTokenStart {
    std::string scriptName;
    int32_t line = 0;
    const char* position = nullptr;
    ItemRecord* currentItem = nullptr;
    ItemRecord* optionItem = nullptr;
};

// How deeply blocks, includes and subroutine calls may nest: each level
// takes room on the machine stack, and a script is outside input.
constexpr int kMaxScriptNesting = 100;

// The items a foreach goes through, innermost first: deleting an item must
// not leave a loop on a record that is gone.
struct ForeachFrame {
    ForeachFrame* outer = nullptr;
    ItemRecord* current = nullptr; // cleared when the body deletes it
    ItemRecord* next = nullptr;    // the item after current's own sublist
    ItemRecord* root = nullptr;    // the loop's first chain (its parent is the top)
};

// What a run is, so that a cancel says what it stopped.
enum class ScriptRunKind { conversion, sheetScript, menuScript };

// Program-wide: only one script runs at a time.
struct ScriptRunState {
    ScriptRunKind runKind = ScriptRunKind::conversion;
    int32_t inProgress = 0;
    bool conversionCancelled = false;
    bool progressCancelled = false;
    bool progressShown = false; // a progress statement showed the window
    // Set by every script error and by the statements that end a run on
    // purpose; callers add a failure message of their own only when clear.
    bool messageShown = false;
    std::string scriptName;
    int32_t line = 0;
    const char* resumePosition = nullptr; // in text, after exec
    ItemRecord* currentItem = nullptr;    // not owned
    ItemRecord* optionItem = nullptr;     // not owned
    ScriptTokenStart lastToken;
    ItemRecord* lastItemAdded = nullptr; // not owned
    bool singleSheet = false;
    std::string text; // the running script's text
    bool execPending = false;
    std::string execName;
    ExprValue returnValue;
    bool returned = false;
    int32_t nesting = 0;                         // blocks, includes and calls entered
    ForeachFrame* foreach = nullptr;             // innermost running foreach
    const OptionRecord* currentOption = nullptr; // inside an options member
    // What a list statement sets while it runs.
    int32_t listsInProgress = 0;
    SheetListRecord* destinationList = nullptr; // not owned
    ItemRecord* openSublist = nullptr;          // not owned
    // Marks of this run: old items a list statement handled, options given.
    std::unordered_set<const ItemRecord*> convertedItems;
    std::unordered_set<const OptionRecord*> convertedOptions;
    // Records deleteitem took away: a scope that restores an item it saved
    // gives none instead.
    std::unordered_set<const ItemRecord*> deletedRecords;
    // Expression texts compiled since the run began.
    std::uint64_t expressionCompilations = 0;
    // What the statements read so far were found to be.
    ScriptTextMemo textMemo;
    // Tables of subroutine locals made, in this run and those before: the
    // last one's id. Never reset, so that an id is never given twice.
    std::uint64_t localsTablesMade = 0;
};

// The record, or none when the run deleted it.
ItemRecord* liveRecord(ItemRecord* record);

// Counts one nesting level for as long as it lives; ok() is false (after a
// script error) beyond kMaxScriptNesting.
class ScriptNesting {
  public:
    ScriptNesting();
    ~ScriptNesting();
    ScriptNesting(const ScriptNesting&) = delete;
    ScriptNesting& operator=(const ScriptNesting&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

ScriptRunState& scriptRunState();

// What every statement works with.
struct ScriptContext {
    SymbolTable* table = nullptr; // not owned
    CharacterSheet* source = nullptr;
    CharacterSheet* destination = nullptr;
    std::string token;             // the token buffer
    ScriptExpressions expressions; // the code of the texts evaluated in table
};

// Reports a script error with the script's name, line and item appended;
// the message dialog's answer.
int scriptError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 when the user has cancelled (reported), else 0. Esc and Ctrl+Break
// cancel; the windows stay drawn meanwhile.
int pollCancel();
