/*
 * Makes symbol tables, finds and adds their symbols by name, and reads or sets single fields of a
 * symbol. Names are cut by symbolKey both when adding and when looking up, so the two agree on the
 * key. When memory runs out, creating a table, adding a symbol or setting its owner data answers
 * with null or an error code instead of letting bad_alloc out.
 */
#include "expr/symbol_table.h"

#include "expr/expr_errors.h"
#include "expr/value_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

// Names are stored cut to the longest a symbol may have, so a longer name
// looks up the symbol its first characters name.
std::string_view symbolKey(std::string_view name) {
    return name.substr(0, kMaxSymbolName);
}

// Null counts as no variable, so the accessors below need no null test of their own.
bool isVariable(const ExprSymbol* symbol) {
    return symbol != nullptr && symbol->kind == kSymbolVariable;
}

} // namespace

SymbolTable::SymbolTable() = default;

// Defined here because symbol_table.h only declares ValueTable, and a unique_ptr can destroy its
// object only where the type is complete.
SymbolTable::~SymbolTable() = default;

std::unique_ptr<SymbolTable> createSymbolTable() {
    try {
        return std::make_unique<SymbolTable>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void destroySymbolTable(std::unique_ptr<SymbolTable> table) {
    table.reset();
}

NameResolver setNameResolver(SymbolTable& table, NameResolver resolver) {
    return std::exchange(table.nameResolver, std::move(resolver));
}

ExprSymbol* findOwnSymbol(const SymbolTable& table, std::string_view name) {
    return table.symbols.find(symbolKey(name));
}

ExprSymbol* findSymbol(const SymbolTable& table, const std::string& name) {
    if (table.overlay != nullptr) {
        // An overlay symbol hides the table's own of the same name. The overlay's own overlay is
        // not searched.
        if (ExprSymbol* symbol = findOwnSymbol(*table.overlay, name))
            return symbol;
    }
    return findOwnSymbol(table, name);
}

ExprSymbol* addSymbol(SymbolTable& table, const std::string& name) {
    std::string_view key = symbolKey(name);
    // SymbolSet::add requires an absent name. Two long names that share their first 64 characters
    // are one key, so the second is refused here.
    if (table.symbols.find(key) != nullptr)
        return nullptr;
    try {
        return table.symbols.add(key);
    } catch (const std::bad_alloc&) {
        setExprError(kErrNoMemory);
        return nullptr;
    }
}

void removeSymbol(SymbolTable& table, const ExprSymbol* symbol) {
    table.symbols.remove(symbol);
}

std::vector<ExprSymbol*> symbolsInNameOrder(const SymbolTable& table) {
    std::vector<ExprSymbol*> sorted(table.symbols.begin(), table.symbols.end());
    std::sort(sorted.begin(), sorted.end(), [](const ExprSymbol* a, const ExprSymbol* b) {
        return compareSymbolNames(a->name, b->name) < 0;
    });
    return sorted;
}

int getSymbolName(const ExprSymbol* symbol, char* buffer, std::size_t size) {
    if (size == 0)
        return 0;
    // One byte is kept for the terminator: a name of 10 characters leaves 4 in a buffer of 5. Size
    // 0 has to return earlier, as size - 1 would wrap round.
    std::size_t length = symbol == nullptr ? 0 : std::min(symbol->name.size(), size - 1);
    if (length > 0)
        std::memcpy(buffer, symbol->name.data(), length);
    buffer[length] = '\0';
    return 0;
}

int getVariableValue(const ExprSymbol* symbol, ExprValue& value) {
    if (!isVariable(symbol))
        return -1;
    value = symbol->value;
    return 0;
}

int setChangeCallback(ExprSymbol* symbol, ChangeCallback callback, void* argument) {
    if (!isVariable(symbol))
        return -1;
    try {
        // The argument goes first because storing it can fail; the new callback is set only after
        // that, so it is never paired with the old argument.
        symbol->owner.setArgument(argument);
    } catch (const std::bad_alloc&) {
        // No callback rather than one that gets the argument of another.
        symbol->callback = nullptr;
        symbol->owner.setArgument(nullptr);
        return setExprError(kErrNoMemory);
    }
    symbol->callback = callback;
    return 0;
}

int getChangeCallback(const ExprSymbol* symbol, ChangeCallback& callback, void*& argument) {
    if (!isVariable(symbol))
        return -1;
    callback = symbol->callback;
    argument = symbol->callbackArgument();
    return 0;
}

int setSymbolItem(ExprSymbol* symbol, ItemRecord* item) {
    if (!isVariable(symbol))
        return -1;
    try {
        symbol->owner.setItem(item);
    } catch (const std::bad_alloc&) {
        return setExprError(kErrNoMemory);
    }
    return 0;
}

int getSymbolBonus(const ExprSymbol* symbol, double& bonus) {
    bonus = symbol == nullptr ? 0.0 : symbol->bonus;
    return 0;
}
