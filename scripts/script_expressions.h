#pragma once
// The compiled code of the expression texts a script run evaluates. A loop
// body or a subroutine evaluates the same texts (after "$" expansion) over
// and over, so each text is compiled once and its code run again. The names
// such code reads whose values the compiler would take in as constants (a
// running subroutine's parameters and locals, "@" names) read holders set
// anew before every run; names bound to the table's symbols stay bound.
// A text whose names now mean something else (a local that came or went, a
// symbol deleted, defined anew or of another kind) is compiled afresh, so
// that a text gives what compiling it now would give. What a name found is
// kept with the generations of the tables it was looked up in: while no
// symbol has come or gone, the names are not looked up again.

#include "expr/expr_code.h"
#include "expr/expr_value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct ExprSymbol;
struct ItemRecord;
struct SymbolTable;

// The running subroutine call's parameters and locals, which the table's
// name resolver finds first: the table, and an id that no other table of
// locals shares (a table made anew may take a freed one's address).
struct ScriptLocalsIdentity {
    const SymbolTable* table = nullptr;
    std::uint64_t id = 0;
};

// The tables a name was looked up in, as they were then: while they are the
// same, the name finds what it found.
struct ScriptLookupStamp {
    bool kept = false; // false: the name is looked up every time
    // A statement may run in another table (a subroutine called inside and
    // outside a context block): generations of two tables say nothing.
    const SymbolTable* table = nullptr;
    std::uint64_t tableGeneration = 0;
    const SymbolTable* overlay = nullptr;
    std::uint64_t overlayGeneration = 0;
    const SymbolTable* locals = nullptr;
    std::uint64_t localsId = 0;
    std::uint64_t localsGeneration = 0;
    bool operator==(const ScriptLookupStamp&) const = default;
};

ScriptLookupStamp scriptLookupStamp(const SymbolTable& table, const ScriptLocalsIdentity& locals);
// scriptLookupStamp(table, locals) == stamp with stamp kept, without making
// a stamp: kept code asks on every run.
bool scriptLookupStampHolds(const ScriptLookupStamp& stamp, const SymbolTable& table,
                            const ScriptLocalsIdentity& locals);

// What a statement's target name found, and the table that holds it: it
// stands while no symbol comes or goes in the tables searched.
struct ScriptNameBinding {
    ExprSymbol* symbol = nullptr;
    SymbolTable* home = nullptr;
    ScriptLookupStamp stamp;
};

class ScriptExpressions {
  public:
    ScriptExpressions();
    ~ScriptExpressions();
    ScriptExpressions(const ScriptExpressions&) = delete;
    ScriptExpressions& operator=(const ScriptExpressions&) = delete;

    // Evaluates the text in the table with the item current, as parseExp
    // would: 0 with the value set, or -1 with the error left. compilations
    // counts the texts compiled.
    int evaluate(SymbolTable& table, const ScriptLocalsIdentity& locals, ItemRecord* item,
                 const std::string& text, ExprValue& value, std::uint64_t& compilations);
    // The same for a text whose code its holder keeps: no look-up by the
    // text, and the same value and error as evaluate gives.
    int evaluateKept(SymbolTable& table, const ScriptLocalsIdentity& locals, ItemRecord* item,
                     class ScriptKeptExpression& kept, ExprValue& value,
                     std::uint64_t& compilations);
    // Runs kept code on numbers as evaluateKept would, when its names read
    // where they live and the code needs no item: ran with the value set and
    // the error cleared, refused with the error set, or notRun, with nothing
    // done, when evaluateKept's general way is to run it.
    enum class NumberRun : std::uint8_t { ran, refused, notRun };
    NumberRun runKeptOnNumbers(SymbolTable& table, const ScriptLocalsIdentity& locals,
                               class ScriptKeptExpression& kept, ExprValue& value);
    // Forgets every text: the table they were compiled in is going.
    void clear();

    struct Compiled;

  private:
    std::unique_ptr<Compiled> compileAnew(SymbolTable& table, const ScriptLocalsIdentity& locals,
                                          const std::string& text, std::uint64_t& compilations);
    Compiled* compile(SymbolTable& table, const ScriptLocalsIdentity& locals,
                      const std::string& text, std::uint64_t& compilations);
    int run(SymbolTable& table, Compiled& compiled, ExprValue& value);
    // A run that gave value: a text that names nothing keeps it. 0.
    static int keepValueOfNothing(ScriptKeptExpression& kept, const Compiled& compiled,
                                  const ExprValue& value);

    std::unordered_map<std::string, std::unique_ptr<Compiled>> texts_;
    const SymbolTable* table_ = nullptr; // not owned: the table the code was compiled in
    int running_ = 0;                    // runs of kept code under way
};

// An expression text with the code compiled for it, held by a compiled
// statement that evaluates it pass after pass.
class ScriptKeptExpression {
  public:
    explicit ScriptKeptExpression(std::string text);
    ~ScriptKeptExpression();
    ScriptKeptExpression(ScriptKeptExpression&&) noexcept;
    ScriptKeptExpression& operator=(ScriptKeptExpression&&) noexcept;

    const std::string& text() const { return text_; }

  private:
    friend class ScriptExpressions;
    std::string text_;
    bool textWay_ = false; // evaluated by the text's own way
    std::unique_ptr<ScriptExpressions::Compiled> compiled_;
    // The value of a text that names nothing, once it gave one.
    std::optional<ExprValue> value_;
};
