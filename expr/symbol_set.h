#pragma once
// The symbols of one table, found by name with ASCII letters folded. A sheet
// adds tens of thousands while it reads (two an item), so the set is laid out
// for that: symbols are built in blocks of 64 in the order they come, each
// block marking which of its places hold a symbol, and a flat array of
// four-byte slots finds them. A slot holds a symbol's place under the top bits
// of its name's hash, at which nearly every mismatch stops without visiting
// the symbol. A removed symbol's slot is marked, not closed up, so removing
// visits no other symbol; rehashing the array, which drops the marks and
// grows it when it must, takes each name's hash from an array kept beside the
// blocks, reading no symbol. Walks go through the blocks. A symbol never
// moves once added.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct ExprSymbol;

// Orders names with ASCII letters folded to lower case and every other byte
// by its value; the order of a table's symbols.
int compareSymbolNames(std::string_view a, std::string_view b);

class SymbolSet {
    struct Block;

  public:
    // Walks the symbols in no order that callers may rely on.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ExprSymbol*;
        using difference_type = std::ptrdiff_t;
        using pointer = ExprSymbol* const*;
        using reference = ExprSymbol*;

        const_iterator() = default;
        const_iterator(const Block* block, const Block* end);
        ExprSymbol* operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const {
            return block_ == other.block_ && rest_ == other.rest_;
        }

      private:
        void skipEmptyBlocks();
        const Block* block_ = nullptr;
        const Block* end_ = nullptr;
        std::uint64_t rest_ = 0; // the block's places not walked yet
    };

    SymbolSet();
    ~SymbolSet();
    SymbolSet(const SymbolSet&) = delete;
    SymbolSet& operator=(const SymbolSet&) = delete;

    // Null when absent.
    ExprSymbol* find(std::string_view name) const;
    // find for each name, into found (as many): the slots of all the names,
    // and then the symbols their tags point at, are asked of memory before
    // any is read, so that the look-ups of a set larger than the caches wait
    // for memory together rather than one after another.
    void findEach(std::span<const std::string_view> names, std::span<ExprSymbol*> found) const;
    // A new symbol of that name, which must be absent. Throws bad_alloc.
    ExprSymbol* add(std::string_view name);
    // Frees one of the set's own symbols.
    void remove(const ExprSymbol* symbol);
    // Starts loading the slot that removing the symbol reads first: a caller
    // about to remove many symbols names each some steps ahead, so that the
    // scattered reads of a set larger than the caches overlap.
    void prefetchSlotOf(const ExprSymbol* symbol) const;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Changes whenever a symbol comes or goes: code that found a name may
    // keep what it found while this stays the same. A removed symbol's
    // storage serves the next one added, so an address alone proves nothing.
    std::uint64_t generation() const { return generation_; }
    const_iterator begin() const;
    const_iterator end() const;

  private:
    // The place, the symbol's number in the blocks plus one, in the low
    // bits and the top bits of the hash above it; 0 is a free slot.
    using Slot = std::uint32_t;
    struct Block {
        ExprSymbol* symbols = nullptr; // storage for 64, built where live says
        std::uint64_t live = 0;
    };
    ExprSymbol* symbolAt(std::uint32_t place) const;
    std::size_t slotOf(std::string_view name, std::uint32_t hash) const;
    std::size_t slotOfSymbol(const ExprSymbol* symbol) const;
    void place(std::uint32_t hash, std::uint32_t place);
    void rehashSlots();
    std::uint32_t constructSymbol();
    void prefetchReuse() const;
    void freeBlocks() noexcept;

    // A power of two in size, at most three quarters of it holding symbols or
    // marking removed ones.
    std::vector<Slot> slots_;
    std::size_t removedSlots_ = 0;
    std::vector<Block> blocks_;
    std::vector<std::uint32_t> hashes_; // of each place's name, for rehashing
    std::vector<std::uint32_t> freed_;  // places of removed symbols, for reuse
    std::uint32_t handedOut_ = 0;       // places ever taken from the blocks
    std::size_t size_ = 0;
    std::uint64_t generation_ = 0;
};
