#include "core/expr/dependant_list.h"

#include <algorithm>
#include <utility>

namespace {

// Shorter lists are searched: moving a few dozen pointers is cheaper than
// keeping an index.
constexpr std::size_t kIndexedLength = 64;

} // namespace

DependantList::DependantList() = default;
DependantList::~DependantList() = default;

DependantList::DependantList(DependantList&& other) noexcept
    : only_(std::exchange(other.only_, nullptr)), many_(std::move(other.many_)) {}

DependantList& DependantList::operator=(DependantList&& other) noexcept {
    only_ = std::exchange(other.only_, nullptr);
    many_ = std::move(other.many_);
    return *this;
}

std::size_t DependantList::size() const {
    if (!many_)
        return only_ != nullptr ? 1 : 0;
    return many_->slots.size() - (many_->index ? many_->index->gaps : 0);
}

ExprSymbol* DependantList::back() const {
    const std::span<ExprSymbol* const> entries = slots();
    auto last = std::find_if(entries.rbegin(), entries.rend(),
                             [](const ExprSymbol* entry) { return entry != nullptr; });
    return last == entries.rend() ? nullptr : *last;
}

void DependantList::add(ExprSymbol* symbol) {
    if (!many_ && only_ == nullptr) {
        only_ = symbol;
        return;
    }
    if (!many_) {
        auto many = std::make_unique<Many>();
        many->slots.reserve(2);
        many->slots.push_back(only_);
        many_ = std::move(many);
        only_ = nullptr;
    }
    std::vector<ExprSymbol*>& slots = many_->slots;
    // A value every item reads has a list as long as the sheet: growing by
    // half leaves less of it unused than doubling would.
    if (slots.size() == slots.capacity())
        slots.reserve(slots.size() + slots.size() / 2 + 1);
    slots.push_back(symbol);
    if (many_->index)
        many_->index->positions.emplace(symbol, slots.size() - 1);
}

void DependantList::remove(const ExprSymbol* symbol) {
    if (!many_) {
        if (only_ == symbol)
            only_ = nullptr;
        return;
    }
    std::vector<ExprSymbol*>& slots = many_->slots;
    if (!many_->index && slots.size() < kIndexedLength) {
        auto found = std::find(slots.begin(), slots.end(), symbol);
        if (found != slots.end())
            slots.erase(found);
        return;
    }
    if (!many_->index)
        buildIndex();
    Index& index = *many_->index;
    auto found = index.positions.find(symbol);
    if (found == index.positions.end())
        return;
    slots[found->second] = nullptr;
    index.positions.erase(found);
    if (++index.gaps * 2 > slots.size())
        closeGaps();
}

void DependantList::buildIndex() {
    const std::vector<ExprSymbol*>& slots = many_->slots;
    auto index = std::make_unique<Index>();
    index->positions.reserve(slots.size());
    for (std::size_t at = 0; at < slots.size(); ++at)
        index->positions.emplace(slots[at], at);
    many_->index = std::move(index);
}

// The index is rebuilt on the next removal, if the list is still long: a
// list that keeps its readers from now on needs none.
void DependantList::closeGaps() {
    std::vector<ExprSymbol*>& slots = many_->slots;
    slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
    many_->index.reset();
}
