#pragma once
// The symbols of one table, found by name with ASCII letters folded. A sheet
// adds tens of thousands while it reads, so the set is laid out for that:
// symbols are built in blocks in the order they come, a flat array of
// (hash, position) slots finds them without visiting any symbol that does not
// match, and a list of the symbols in that order serves walks and freeing.
// A symbol never moves once added.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct ExprSymbol;

// Orders names with ASCII letters folded to lower case and every other byte
// by its value; the order of a table's symbols.
int compareSymbolNames(std::string_view a, std::string_view b);

class SymbolSet {
  public:
    SymbolSet();
    ~SymbolSet();
    SymbolSet(const SymbolSet&) = delete;
    SymbolSet& operator=(const SymbolSet&) = delete;

    // Null when absent.
    ExprSymbol* find(std::string_view name) const;
    // A new symbol of that name, which must be absent. Throws bad_alloc.
    ExprSymbol* add(std::string_view name);
    // Frees one of the set's own symbols.
    void remove(const ExprSymbol* symbol);

    std::size_t size() const { return symbols_.size(); }
    bool empty() const { return symbols_.empty(); }
    // In no order that callers may rely on.
    std::vector<ExprSymbol*>::const_iterator begin() const { return symbols_.begin(); }
    std::vector<ExprSymbol*>::const_iterator end() const { return symbols_.end(); }

  private:
    // position is the symbol's place in symbols_ plus one; 0 is a free slot.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t position;
    };
    std::size_t slotOf(std::string_view name, std::uint32_t hash) const;
    std::size_t slotOfSymbol(const ExprSymbol* symbol) const;
    void place(std::uint32_t hash, std::uint32_t position);
    void growSlots();
    ExprSymbol* constructSymbol();
    void destroySymbol(ExprSymbol* symbol);

    std::vector<Slot> slots_; // a power of two in size, at most half full
    std::vector<ExprSymbol*> symbols_;
    struct Storage;
    std::vector<std::unique_ptr<Storage[]>> blocks_;
    std::size_t usedInLastBlock_ = 0;
    std::vector<ExprSymbol*> freed_; // storage of removed symbols, for reuse
};
