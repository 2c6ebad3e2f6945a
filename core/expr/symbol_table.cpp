/*
 * Creates symbol tables, finds, adds, removes and sorts their symbols by name, and reads or sets
 * single properties of a symbol. Adding and looking up both cut the name through symbolKey, so
 * they agree on overlong names. The table owns its symbols; callers get plain pointers that are
 * valid until the symbol is removed or the table goes. The setters only store: they run no formula
 * and no callback.
 */
#include "core/expr/symbol_table.h"

#include "core/expr/expr_errors.h"
#include "core/expr/value_table.h"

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

// The result is unsigned so that bytes above 127 sort after ASCII whether or not char is signed.
unsigned char foldAscii(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

bool isVariable(const ExprSymbol* symbol) {
    return symbol != nullptr && symbol->kind == kSymbolVariable;
}

} // namespace

SymbolTable::SymbolTable() = default;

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

// Hands back the previous resolver, so a caller can put it back later.
NameResolver setNameResolver(SymbolTable& table, NameResolver resolver) {
    return std::exchange(table.nameResolver, std::move(resolver));
}

// Letters compare as lower case, so "Z" (122 once folded) sorts after "_" (95). When one name
// begins the other, the shorter comes first.
int compareSymbolNames(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = foldAscii(a[i]);
        unsigned char cb = foldAscii(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Each byte is folded before it is mixed in, so "ST" and "st" get the same hash; a lookup that
// ignores case depends on that.
std::size_t SymbolNameHash::operator()(std::string_view name) const {
    std::size_t hash = 14695981039346656037ull;
    for (char c : name)
        hash = (hash ^ foldAscii(c)) * 1099511628211ull;
    return hash;
}

ExprSymbol* findOwnSymbol(const SymbolTable& table, std::string_view name) {
    auto found = table.symbols.find(symbolKey(name));
    return found == table.symbols.end() ? nullptr : found->get();
}

// A symbol in the overlay hides one of the same name in the table itself. Only one overlay level
// is searched.
ExprSymbol* findSymbol(const SymbolTable& table, const std::string& name) {
    if (table.overlay != nullptr) {
        if (ExprSymbol* symbol = findOwnSymbol(*table.overlay, name))
            return symbol;
    }
    return findOwnSymbol(table, name);
}

ExprSymbol* addSymbol(SymbolTable& table, const std::string& name) {
    std::string_view key = symbolKey(name);
    // Two long names that share their first kMaxSymbolName characters count as duplicates. A
    // duplicate returns null without setting an error, unlike running out of memory.
    if (table.symbols.contains(key))
        return nullptr;
    try {
        auto symbol = std::make_unique<ExprSymbol>();
        symbol->name = key;
        ExprSymbol* added = symbol.get();
        table.symbols.insert(std::move(symbol));
        return added;
    } catch (const std::bad_alloc&) {
        setExprError(kErrNoMemory);
        return nullptr;
    }
}

void removeSymbol(SymbolTable& table, const ExprSymbol* symbol) {
    auto found = table.symbols.find(std::string_view(symbol->name));
    // The pointer is compared too, so a symbol of another table that merely shares the name
    // removes nothing here. Erasing destroys the symbol, so its name must not be read afterwards.
    if (found != table.symbols.end() && found->get() == symbol)
        table.symbols.erase(found);
}

std::vector<ExprSymbol*> symbolsInNameOrder(const SymbolTable& table) {
    std::vector<ExprSymbol*> sorted;
    sorted.reserve(table.symbols.size());
    for (const auto& symbol : table.symbols)
        sorted.push_back(symbol.get());
    std::sort(sorted.begin(), sorted.end(), [](const ExprSymbol* a, const ExprSymbol* b) {
        return compareSymbolNames(a->name, b->name) < 0;
    });
    return sorted;
}

int getSymbolName(const ExprSymbol* symbol, char* buffer, std::size_t size) {
    if (size == 0)
        return 0;
    // One byte is kept for the NUL: with size 4, "Strength" becomes "Str". A null symbol gives an
    // empty string.
    std::size_t length = symbol == nullptr ? 0 : std::min(symbol->name.size(), size - 1);
    if (length > 0)
        std::memcpy(buffer, symbol->name.data(), length);
    buffer[length] = '\0';
    return 0;
}

int getVariableValue(const ExprSymbol* symbol, ExprValue& value) {
    if (!isVariable(symbol))
        return -1;
    return copyValue(value, symbol->value) ? 0 : -1;
}

int setChangeCallback(ExprSymbol* symbol, ChangeCallback callback, void* argument) {
    if (!isVariable(symbol))
        return -1;
    symbol->callback = callback;
    symbol->callbackArgument = argument;
    return 0;
}

// On failure both outputs keep what the caller had in them.
int getChangeCallback(const ExprSymbol* symbol, ChangeCallback& callback, void*& argument) {
    if (!isVariable(symbol))
        return -1;
    callback = symbol->callback;
    argument = symbol->callbackArgument;
    return 0;
}

int setSymbolItem(ExprSymbol* symbol, ItemRecord* item) {
    if (!isVariable(symbol))
        return -1;
    symbol->owningItem = item;
    return 0;
}

// Succeeds even for a null symbol, which reads as a bonus of 0.
int getSymbolBonus(const ExprSymbol* symbol, double& bonus) {
    bonus = symbol == nullptr ? 0.0 : symbol->bonus;
    return 0;
}
