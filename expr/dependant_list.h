#pragma once
// The symbols whose code reads one symbol, each listed once, in the order
// they were registered: recalculation walks them in that order. A value
// every item of a long list reads has as many readers as the list has
// items, and deleting half the list takes half of them out; so a long list
// leaves a gap where one goes and closes the gaps once they are as many as
// the entries left. Such a deletion takes the readers out in the order they
// came, so a long list looks for an entry a little past the last one taken
// out, and only when it is not there through an index, built then. The
// index is one flat array, so that adding or removing an entry allocates
// and frees nothing, and it takes the entries added since the last removal
// at the next one that needs it. Most symbols have no reader or one, so a
// single entry is held in place and only a second one takes a block of its
// own.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

struct ExprSymbol;

class DependantList {
  public:
    // Walks the entries, passing over the gaps.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ExprSymbol*;
        using difference_type = std::ptrdiff_t;
        using pointer = ExprSymbol* const*;
        using reference = ExprSymbol* const&;

        const_iterator() = default;
        const_iterator(std::span<ExprSymbol* const> slots, std::size_t at)
            : slots_(slots), at_(at) {
            skipGaps();
        }
        reference operator*() const { return slots_[at_]; }
        const_iterator& operator++() {
            ++at_;
            skipGaps();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

      private:
        void skipGaps() {
            while (at_ < slots_.size() && slots_[at_] == nullptr)
                ++at_;
        }
        std::span<ExprSymbol* const> slots_;
        std::size_t at_ = 0;
    };

    DependantList();
    ~DependantList();
    DependantList(DependantList&&) noexcept;
    DependantList& operator=(DependantList&&) noexcept;

    const_iterator begin() const { return {slots(), 0}; }
    const_iterator end() const { return {slots(), slots().size()}; }
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    ExprSymbol* front() const { return *begin(); }
    ExprSymbol* back() const;

    // Lists a symbol at the end; it must not be listed already. Throws
    // bad_alloc.
    void add(ExprSymbol* symbol);
    // Takes the symbol out if it is listed; the others keep their order.
    void remove(const ExprSymbol* symbol);

    // The entries by position, null where one was taken out. A removal may
    // close the gaps, so a walk that removes finds its place again by entry;
    // an addition or removal may move the entries.
    std::span<ExprSymbol* const> slots() const {
        if (const Many* many = this->many())
            return many->slots;
        return entry_ != nullptr ? std::span<ExprSymbol* const>(&entry_, 1)
                                 : std::span<ExprSymbol* const>();
    }

  private:
    class Index;
    struct Many {
        std::vector<ExprSymbol*> slots;
        std::size_t gaps = 0;
        std::size_t nextRemoval = 0;  // past the last entry taken out
        std::unique_ptr<Index> index; // only once a long list needed one
    };
    std::size_t takePosition(Many& many, const ExprSymbol* symbol);
    void buildIndex();
    void closeGaps();

    // A symbol is aligned, so the low bit of a pointer to one is free to tell
    // an owned block from the single entry.
    static constexpr std::uintptr_t kManyTag = 1;
    Many* many() const {
        const auto word = reinterpret_cast<std::uintptr_t>(entry_);
        return (word & kManyTag) != 0 ? reinterpret_cast<Many*>(word & ~kManyTag) : nullptr;
    }
    void holdMany(std::unique_ptr<Many> many) {
        entry_ = reinterpret_cast<ExprSymbol*>(reinterpret_cast<std::uintptr_t>(many.release()) |
                                               kManyTag);
    }
    void freeMany() noexcept;

    // Every symbol holds a list and most lists hold one reader or none: one
    // word, the entry itself or, tagged, the block of a longer list.
    ExprSymbol* entry_ = nullptr;
};
