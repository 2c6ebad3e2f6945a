#include "core/expr/symbol_set.h"

#include "core/expr/symbol_table.h"
#include "core/folded_names.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kSymbolsPerBlock = 64;
constexpr std::size_t kFirstSlotCount = 16;

} // namespace

struct SymbolSet::Storage {
    alignas(ExprSymbol) unsigned char bytes[sizeof(ExprSymbol)];
};

int compareSymbolNames(std::string_view a, std::string_view b) {
    return compareFoldedNames(a, b);
}

SymbolSet::SymbolSet() = default;

SymbolSet::~SymbolSet() {
    for (ExprSymbol* symbol : symbols_)
        symbol->~ExprSymbol();
}

std::size_t SymbolSet::slotOf(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.position == 0 ||
            (slot.hash == hash && equalFoldedNames(symbols_[slot.position - 1]->name, name)))
            return at;
    }
}

std::size_t SymbolSet::slotOfSymbol(const ExprSymbol* symbol) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hashFoldedName(symbol->name) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.position == 0 || symbols_[slot.position - 1] == symbol)
            return at;
    }
}

ExprSymbol* SymbolSet::find(std::string_view name) const {
    if (symbols_.empty())
        return nullptr;
    const Slot& slot = slots_[slotOf(name, hashFoldedName(name))];
    return slot.position == 0 ? nullptr : symbols_[slot.position - 1];
}

void SymbolSet::place(std::uint32_t hash, std::uint32_t position) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].position != 0)
        at = (at + 1) & mask;
    slots_[at] = {hash, position};
}

// Only the slots are read: each holds its name's hash.
void SymbolSet::growSlots() {
    std::vector<Slot> previous(slots_.empty() ? kFirstSlotCount : slots_.size() * 2, Slot{0, 0});
    previous.swap(slots_);
    for (const Slot& slot : previous) {
        if (slot.position != 0)
            place(slot.hash, slot.position);
    }
}

// Storage freed by a removal first, then the next place in the last block.
ExprSymbol* SymbolSet::constructSymbol() {
    if (!freed_.empty()) {
        ExprSymbol* reused = new (freed_.back()) ExprSymbol();
        freed_.pop_back();
        return reused;
    }
    if (blocks_.empty() || usedInLastBlock_ == kSymbolsPerBlock) {
        // Owned before the list grows, so that a list that cannot grow frees it.
        auto block = std::make_unique_for_overwrite<Storage[]>(kSymbolsPerBlock);
        blocks_.push_back(std::move(block));
        usedInLastBlock_ = 0;
    }
    return new (blocks_.back()[usedInLastBlock_++].bytes) ExprSymbol();
}

void SymbolSet::destroySymbol(ExprSymbol* symbol) {
    symbol->~ExprSymbol();
    try {
        freed_.push_back(symbol);
    } catch (const std::bad_alloc&) {
        // The storage stays unused in its block until the set goes.
    }
}

// Everything that can fail happens before the set changes.
ExprSymbol* SymbolSet::add(std::string_view name) {
    std::string ownName(name);
    if ((symbols_.size() + 1) * 2 > slots_.size())
        growSlots();
    symbols_.push_back(nullptr);
    try {
        symbols_.back() = constructSymbol();
    } catch (...) {
        symbols_.pop_back();
        throw;
    }
    ExprSymbol* symbol = symbols_.back();
    symbol->name = std::move(ownName);
    place(hashFoldedName(symbol->name), static_cast<std::uint32_t>(symbols_.size()));
    return symbol;
}

void SymbolSet::remove(const ExprSymbol* symbol) {
    std::size_t at = slotOfSymbol(symbol);
    const std::uint32_t position = slots_[at].position;
    if (position == 0)
        return;
    // Later slots of the same run move back, so that no search stops short.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (at + 1) & mask; slots_[next].position != 0; next = (next + 1) & mask) {
        const std::size_t home = slots_[next].hash & mask;
        if (((next - home) & mask) >= ((next - at) & mask)) {
            slots_[at] = slots_[next];
            at = next;
        }
    }
    slots_[at] = {0, 0};
    // The last symbol takes the removed one's place in the list.
    ExprSymbol* last = symbols_.back();
    if (last != symbol) {
        slots_[slotOfSymbol(last)].position = position;
        symbols_[position - 1] = last;
    }
    symbols_.pop_back();
    destroySymbol(const_cast<ExprSymbol*>(symbol));
}
