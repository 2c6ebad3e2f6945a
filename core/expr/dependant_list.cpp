#include "core/expr/dependant_list.h"

#include "core/expr/symbol_table.h"

#include <algorithm>
#include <utility>

namespace {

// Shorter lists are searched: moving a few dozen pointers is cheaper than
// keeping an index.
constexpr std::size_t kIndexedLength = 64;
// How far past the last entry taken out a long list looks before it asks
// its index: a few cache lines of pointers.
constexpr std::size_t kNearRemoval = 32;

} // namespace

DependantList::DependantList() = default;

DependantList::~DependantList() {
    static_assert(alignof(ExprSymbol) > kManyTag && alignof(Many) > kManyTag);
    freeMany();
}

void DependantList::freeMany() noexcept {
    std::unique_ptr<Many> owned(many());
    entry_ = nullptr;
}

DependantList::DependantList(DependantList&& other) noexcept
    : entry_(std::exchange(other.entry_, nullptr)) {}

DependantList& DependantList::operator=(DependantList&& other) noexcept {
    if (this != &other) {
        freeMany();
        entry_ = std::exchange(other.entry_, nullptr);
    }
    return *this;
}

std::size_t DependantList::size() const {
    const Many* many = this->many();
    if (!many)
        return entry_ != nullptr ? 1 : 0;
    return many->slots.size() - many->gaps;
}

ExprSymbol* DependantList::back() const {
    const std::span<ExprSymbol* const> entries = slots();
    auto last = std::find_if(entries.rbegin(), entries.rend(),
                             [](const ExprSymbol* entry) { return entry != nullptr; });
    return last == entries.rend() ? nullptr : *last;
}

void DependantList::add(ExprSymbol* symbol) {
    if (entry_ == nullptr) {
        entry_ = symbol;
        return;
    }
    Many* many = this->many();
    if (!many) {
        auto made = std::make_unique<Many>();
        made->slots.reserve(2);
        made->slots.push_back(entry_);
        many = made.get();
        holdMany(std::move(made));
    }
    std::vector<ExprSymbol*>& slots = many->slots;
    // A value every item reads has a list as long as the sheet: growing by
    // half leaves less of it unused than doubling would.
    if (slots.size() == slots.capacity())
        slots.reserve(slots.size() + slots.size() / 2 + 1);
    slots.push_back(symbol);
    if (many->index)
        many->index->positions.emplace(symbol, slots.size() - 1);
}

void DependantList::remove(const ExprSymbol* symbol) {
    Many* many = this->many();
    if (!many) {
        if (entry_ == symbol)
            entry_ = nullptr;
        return;
    }
    std::vector<ExprSymbol*>& slots = many->slots;
    if (!many->index && slots.size() < kIndexedLength) {
        auto found = std::find(slots.begin(), slots.end(), symbol);
        if (found != slots.end())
            slots.erase(found);
        return;
    }
    const std::size_t at = positionOf(*many, symbol);
    if (at == slots.size())
        return;
    slots[at] = nullptr;
    if (many->index)
        many->index->positions.erase(symbol);
    many->nextRemoval = at + 1;
    if (++many->gaps * 2 > slots.size())
        closeGaps();
}

// The entry's position in a long list, the list's size when it is not
// listed.
std::size_t DependantList::positionOf(Many& many, const ExprSymbol* symbol) {
    const std::vector<ExprSymbol*>& slots = many.slots;
    const std::size_t from = std::min(many.nextRemoval, slots.size());
    const auto near = slots.begin() + static_cast<std::ptrdiff_t>(from);
    const auto nearEnd =
        slots.begin() + static_cast<std::ptrdiff_t>(std::min(from + kNearRemoval, slots.size()));
    const auto found = std::find(near, nearEnd, symbol);
    if (found != nearEnd)
        return static_cast<std::size_t>(found - slots.begin());
    if (!many.index)
        buildIndex();
    const auto indexed = many.index->positions.find(symbol);
    return indexed != many.index->positions.end() ? indexed->second : slots.size();
}

void DependantList::buildIndex() {
    const std::vector<ExprSymbol*>& slots = many()->slots;
    auto index = std::make_unique<Index>();
    index->positions.reserve(slots.size() - many()->gaps);
    for (std::size_t at = 0; at < slots.size(); ++at)
        if (slots[at] != nullptr)
            index->positions.emplace(slots[at], at);
    many()->index = std::move(index);
}

// The index is rebuilt when a removal needs it, if the list is still long: a
// list that keeps its readers from now on needs none.
void DependantList::closeGaps() {
    Many& many = *this->many();
    many.slots.erase(std::remove(many.slots.begin(), many.slots.end(), nullptr), many.slots.end());
    many.gaps = 0;
    many.nextRemoval = 0;
    many.index.reset();
}
