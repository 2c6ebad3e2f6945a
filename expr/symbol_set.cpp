#include "expr/symbol_set.h"

#include "core/folded_names.h"
#include "core/memory_prefetch.h"
#include "expr/symbol_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr std::uint32_t kSymbolsPerBlock = 64;
constexpr std::size_t kFirstSlotCount = 16;
constexpr std::uint32_t kPlaceBits = 24;
constexpr std::uint32_t kPlaceMask = (std::uint32_t{1} << kPlaceBits) - 1;
constexpr std::uint32_t kTagMask = ~kPlaceMask;
// The slot of a removed symbol: no place under a tag. Searches go on past
// it, and a new symbol may take it.
constexpr std::uint32_t kRemovedSlot = kTagMask;
// How many additions ahead a removed symbol's place and slot are touched.
constexpr std::size_t kReuseAhead = 8;

bool holdsSymbol(std::uint32_t slot) {
    return (slot & kPlaceMask) != 0;
}

} // namespace

int compareSymbolNames(std::string_view a, std::string_view b) {
    return compareFoldedNames(a, b);
}

SymbolSet::const_iterator::const_iterator(const Block* block, const Block* end)
    : block_(block), end_(end), rest_(block != end ? block->live : 0) {
    skipEmptyBlocks();
}

void SymbolSet::const_iterator::skipEmptyBlocks() {
    while (rest_ == 0 && block_ != end_) {
        ++block_;
        rest_ = block_ != end_ ? block_->live : 0;
    }
}

ExprSymbol* SymbolSet::const_iterator::operator*() const {
    return block_->symbols + std::countr_zero(rest_);
}

SymbolSet::const_iterator& SymbolSet::const_iterator::operator++() {
    rest_ &= rest_ - 1;
    skipEmptyBlocks();
    return *this;
}

SymbolSet::SymbolSet() = default;

SymbolSet::~SymbolSet() {
    freeBlocks();
}

void SymbolSet::freeBlocks() noexcept {
    for (Block& block : blocks_) {
        for (std::uint64_t live = block.live; live != 0; live &= live - 1)
            block.symbols[std::countr_zero(live)].~ExprSymbol();
        ::operator delete(block.symbols);
    }
}

SymbolSet::const_iterator SymbolSet::begin() const {
    return {blocks_.data(), blocks_.data() + blocks_.size()};
}

SymbolSet::const_iterator SymbolSet::end() const {
    const Block* end = blocks_.data() + blocks_.size();
    return {end, end};
}

ExprSymbol* SymbolSet::symbolAt(std::uint32_t place) const {
    const std::uint32_t number = place - 1;
    return blocks_[number / kSymbolsPerBlock].symbols + number % kSymbolsPerBlock;
}

std::size_t SymbolSet::slotOf(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const Slot tag = hash & kTagMask;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot slot = slots_[at];
        if (slot == 0 || ((slot & kTagMask) == tag && holdsSymbol(slot) &&
                          equalFoldedNames(symbolAt(slot & kPlaceMask)->name, name)))
            return at;
    }
}

std::size_t SymbolSet::slotOfSymbol(const ExprSymbol* symbol) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hashFoldedName(symbol->name) & mask;; at = (at + 1) & mask) {
        const Slot slot = slots_[at];
        if (slot == 0 || (holdsSymbol(slot) && symbolAt(slot & kPlaceMask) == symbol))
            return at;
    }
}

ExprSymbol* SymbolSet::find(std::string_view name) const {
    if (size_ == 0)
        return nullptr;
    const Slot slot = slots_[slotOf(name, hashFoldedName(name))];
    return slot == 0 ? nullptr : symbolAt(slot & kPlaceMask);
}

void SymbolSet::findEach(std::span<const std::string_view> names,
                         std::span<ExprSymbol*> found) const {
    constexpr std::size_t kAtOnce = 16;
    std::array<std::uint32_t, kAtOnce> hashes{};
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t first = 0; first < names.size(); first += kAtOnce) {
        const std::size_t count = std::min(kAtOnce, names.size() - first);
        if (size_ == 0) {
            std::fill_n(found.begin() + first, count, nullptr);
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            hashes[i] = hashFoldedName(names[first + i]);
            __builtin_prefetch(&slots_[hashes[i] & mask]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Slot home = slots_[hashes[i] & mask];
            if (holdsSymbol(home) && (home & kTagMask) == (hashes[i] & kTagMask))
                prefetchBytes(&symbolAt(home & kPlaceMask)->name, sizeof(SymbolName));
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Slot slot = slots_[slotOf(names[first + i], hashes[i])];
            found[first + i] = slot == 0 ? nullptr : symbolAt(slot & kPlaceMask);
        }
    }
}

void SymbolSet::place(std::uint32_t hash, std::uint32_t place) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (holdsSymbol(slots_[at]))
        at = (at + 1) & mask;
    if (slots_[at] == kRemovedSlot)
        --removedSlots_;
    slots_[at] = (hash & kTagMask) | place;
}

// The hashes kept by place spare reading the names of a set larger than the
// caches, symbol after symbol. The slots of removed symbols go; the array
// doubles when more than half of it would hold symbols, so that another
// rehash is at least a quarter of its size in additions and removals away.
void SymbolSet::rehashSlots() {
    std::size_t count = slots_.empty() ? kFirstSlotCount : slots_.size();
    if ((size_ + 1) * 2 > count)
        count *= 2;
    std::vector<Slot> fresh(count, Slot{0});
    fresh.swap(slots_);
    removedSlots_ = 0;
    for (std::uint32_t block = 0; block < blocks_.size(); ++block) {
        for (std::uint64_t live = blocks_[block].live; live != 0; live &= live - 1) {
            const auto number = static_cast<std::uint32_t>(std::countr_zero(live));
            const std::uint32_t at = block * kSymbolsPerBlock + number;
            place(hashes_[at], at + 1);
        }
    }
}

// The place of a removed symbol first, then the next place in the last
// block; the place is marked live once its symbol is built.
std::uint32_t SymbolSet::constructSymbol() {
    const bool reuse = !freed_.empty();
    if (!reuse && handedOut_ == blocks_.size() * kSymbolsPerBlock) {
        if (handedOut_ + kSymbolsPerBlock > kPlaceMask)
            throw std::bad_alloc();
        hashes_.resize(handedOut_ + kSymbolsPerBlock);
        void* storage = ::operator new(sizeof(ExprSymbol) * kSymbolsPerBlock);
        try {
            blocks_.push_back(Block{static_cast<ExprSymbol*>(storage), 0});
        } catch (...) {
            ::operator delete(storage);
            throw;
        }
    }
    const std::uint32_t number = reuse ? freed_.back() : handedOut_;
    Block& block = blocks_[number / kSymbolsPerBlock];
    new (block.symbols + number % kSymbolsPerBlock) ExprSymbol();
    block.live |= std::uint64_t{1} << (number % kSymbolsPerBlock);
    if (reuse)
        freed_.pop_back();
    else
        ++handedOut_;
    return number + 1;
}

// Records put back, as by undoing their deletion, bind names that were
// removed, and the places of removed symbols are taken again last removed
// first: so the place that an addition a few ahead will take, and the slot
// that the lookup of its old name will start at, are likely wanted soon. In
// a set larger than the caches each would otherwise be a wait; a guess that
// misses costs only the touch.
void SymbolSet::prefetchReuse() const {
    if (freed_.size() <= kReuseAhead)
        return;
    const std::uint32_t number = freed_[freed_.size() - 1 - kReuseAhead];
    __builtin_prefetch(&slots_[hashes_[number] & (slots_.size() - 1)]);
    prefetchBytesToWrite(symbolAt(number + 1), sizeof(ExprSymbol));
}

// Everything that can fail happens before the set changes.
ExprSymbol* SymbolSet::add(std::string_view name) {
    SymbolName ownName(name);
    if ((size_ + removedSlots_ + 1) * 4 > slots_.size() * 3)
        rehashSlots();
    const std::uint32_t at = constructSymbol();
    ExprSymbol* symbol = symbolAt(at);
    symbol->name = std::move(ownName);
    const std::uint32_t hash = hashFoldedName(symbol->name);
    hashes_[at - 1] = hash;
    place(hash, at);
    ++size_;
    ++generation_;
    prefetchReuse();
    return symbol;
}

void SymbolSet::prefetchSlotOf(const ExprSymbol* symbol) const {
    if (!slots_.empty())
        __builtin_prefetch(&slots_[hashFoldedName(symbol->name) & (slots_.size() - 1)]);
}

void SymbolSet::remove(const ExprSymbol* symbol) {
    if (size_ == 0)
        return;
    const std::size_t at = slotOfSymbol(symbol);
    const std::uint32_t removed = slots_[at] & kPlaceMask;
    if (removed == 0)
        return;
    // Marked rather than closed up: moving the later slots of the run back
    // would look up the home of each, a scattered read for every one.
    slots_[at] = kRemovedSlot;
    ++removedSlots_;
    const std::uint32_t number = removed - 1;
    symbolAt(removed)->~ExprSymbol();
    blocks_[number / kSymbolsPerBlock].live &= ~(std::uint64_t{1} << (number % kSymbolsPerBlock));
    --size_;
    ++generation_;
    try {
        freed_.push_back(number);
    } catch (const std::bad_alloc&) {
        // The place stays unused until the set goes.
    }
}
