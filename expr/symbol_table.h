#pragma once
// Symbol tables: the name spaces in which formulas are compiled and run.
// A sheet, a game system, a script, a filter each has one. Names are matched
// with ASCII letters folded; symbolsInNameOrder gives them in that order.

#include "expr/array_elements.h"
#include "expr/dependant_list.h"
#include "expr/expr_code.h"
#include "expr/expr_value.h"
#include "expr/symbol_name.h"
#include "expr/symbol_owner.h"
#include "expr/symbol_set.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;
struct ItemRecord;
struct ValueTable;

// Symbol kinds; the same numbers are the opcodes that refer to them.
enum SymbolKind : int {
    kSymbolVariable = 7,
    kSymbolFunction = 28,
    kSymbolArray = 30,
};

enum SymbolFlag : unsigned {
    kSymbolEvaluated = 1,   // the value is current
    kSymbolConstant = 2,    // the formula named no symbol: only the value is held
    kSymbolPlaceholder = 4, // referred to but not defined
    kSymbolHasBonus = 8,
    kSymbolInCallback = 16, // inside its own change callback
};

constexpr std::size_t kMaxSymbolName = 64;

struct ExprSymbol;
using ChangeCallback = void (*)(ExprSymbol* symbol, void* argument);

struct ExprSymbol {
    SymbolName name;
    // A sheet holds two symbols an item: the small members share one word,
    // beside the dependants, so that a change that marks every reader of a
    // variable stale reads and writes one cache line of each.
    std::uint8_t kind = kSymbolVariable;
    std::uint8_t flags = 0;
    std::uint8_t reentryCount = 0;
    std::uint16_t parameterCount = 0; // user function
    // Symbols whose code refers to this one.
    DependantList dependants;
    ExprCode code;          // empty for constants
    ExprValue value;        // variable
    ArrayElements elements; // array
    double bonus = 0.0;
    ChangeCallback callback = nullptr;
    SymbolOwner owner; // the item and the list or dialog item are not owned

    bool hasFlag(unsigned flag) const { return (flags & flag) != 0; }
    ItemRecord* owningItem() const { return owner.item(); }
    void* callbackArgument() const { return owner.argument(); }
};

// Asked by the compiler for every name that is not a built-in function; fills
// the value and answers whether it knows the name.
using NameResolver = std::function<bool(const std::string& name, ExprValue& value)>;

// Asked by the compiler, before the resolver, for every name that is not a
// built-in function: a holder it returns makes the name compile to a read of
// the holder's value as a constant (kOpBoundValue), so that code compiled
// once can be run again after the owner of the binder has set the value the
// name has now. Null lets the name compile as usual.
using NameBinder = std::function<ExprSymbol*(const std::string& name)>;

// What the owner of a table does around the recomputation that a change of
// one of its symbols sets off. A sheet, many of whose item costs may read
// one variable, totals the lists those costs change once, at the end,
// rather than once per cost. begin answers whether it began anything; end is
// called only then, and may recompute symbols itself.
struct RecomputationHooks {
    bool (*begin)();
    void (*end)();
};

struct SymbolTable {
    SymbolTable();
    ~SymbolTable();
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    SymbolSet symbols; // in no order: see symbolsInNameOrder
    NameResolver nameResolver;
    NameBinder nameBinder;
    CharacterSheet* owner = nullptr;                        // not owned
    ItemRecord* currentItem = nullptr;                      // not owned; set for one evaluation
    ItemRecord* secondContext = nullptr;                    // not owned
    SymbolTable* overlay = nullptr;                         // not owned; searched first
    const RecomputationHooks* recomputationHooks = nullptr; // not owned
    // The maps of the map built-ins; made on the first stored value.
    std::unique_ptr<ValueTable> valueTables;
};

std::unique_ptr<SymbolTable> createSymbolTable();
void destroySymbolTable(std::unique_ptr<SymbolTable> table);

// Installs the resolver and returns the one it replaces.
NameResolver setNameResolver(SymbolTable& table, NameResolver resolver);

// The symbol of that name among the table's own (not the overlay's); null
// when absent.
ExprSymbol* findOwnSymbol(const SymbolTable& table, std::string_view name);

// The symbol of that name, from the overlay first; null when absent.
ExprSymbol* findSymbol(const SymbolTable& table, const std::string& name);

// A new empty symbol (integer 0); null without an error
// code when the name is present, null with -3 when memory is short.
ExprSymbol* addSymbol(SymbolTable& table, const std::string& name);

// The table's own symbols sorted by compareSymbolNames.
std::vector<ExprSymbol*> symbolsInNameOrder(const SymbolTable& table);

// Takes the symbol out of the table and frees it; nothing when it is not the
// table's own.
void removeSymbol(SymbolTable& table, const ExprSymbol* symbol);

// Deletes the symbol, or turns it into a placeholder when code still refers
// to it or it carries a bonus. 1 when done, 0 when not.
int deleteSymbol(SymbolTable& table, ExprSymbol* symbol);

// Defines a variable with a formula; null on failure with the error code set.
ExprSymbol* defineVariable(SymbolTable& table, const std::string& name, const std::string& formula,
                           ChangeCallback callback, void* callbackArgument, ItemRecord* owningItem);

// Accessors: 0, or -1 when the symbol is not a variable (the setters -3 when
// memory is short).
int getSymbolName(const ExprSymbol* symbol, char* buffer, std::size_t size);
// The value is a copy the caller owns.
int getVariableValue(const ExprSymbol* symbol, ExprValue& value);
int setChangeCallback(ExprSymbol* symbol, ChangeCallback callback, void* argument);
int getChangeCallback(const ExprSymbol* symbol, ChangeCallback& callback, void*& argument);
int setSymbolItem(ExprSymbol* symbol, ItemRecord* item);
// The bonus as a real; 0.0 for a missing symbol; always returns 0.
int getSymbolBonus(const ExprSymbol* symbol, double& bonus);
