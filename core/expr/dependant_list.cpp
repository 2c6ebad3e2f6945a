#include "core/expr/dependant_list.h"

#include <algorithm>

namespace {

// Shorter lists are searched: moving a few dozen pointers is cheaper than
// keeping an index.
constexpr std::size_t kIndexedLength = 64;

} // namespace

DependantList::DependantList() = default;
DependantList::~DependantList() = default;
DependantList::DependantList(DependantList&&) noexcept = default;
DependantList& DependantList::operator=(DependantList&&) noexcept = default;

std::size_t DependantList::size() const {
    return slots_.size() - (index_ ? index_->gaps : 0);
}

ExprSymbol* DependantList::back() const {
    auto last = std::find_if(slots_.rbegin(), slots_.rend(),
                             [](const ExprSymbol* entry) { return entry != nullptr; });
    return last == slots_.rend() ? nullptr : *last;
}

void DependantList::add(ExprSymbol* symbol) {
    slots_.push_back(symbol);
    if (index_)
        index_->positions.emplace(symbol, slots_.size() - 1);
}

void DependantList::remove(const ExprSymbol* symbol) {
    if (!index_ && slots_.size() < kIndexedLength) {
        auto found = std::find(slots_.begin(), slots_.end(), symbol);
        if (found != slots_.end())
            slots_.erase(found);
        return;
    }
    if (!index_)
        buildIndex();
    auto found = index_->positions.find(symbol);
    if (found == index_->positions.end())
        return;
    slots_[found->second] = nullptr;
    index_->positions.erase(found);
    if (++index_->gaps * 2 > slots_.size())
        closeGaps();
}

void DependantList::buildIndex() {
    auto index = std::make_unique<Index>();
    index->positions.reserve(slots_.size());
    for (std::size_t at = 0; at < slots_.size(); ++at)
        index->positions.emplace(slots_[at], at);
    index_ = std::move(index);
}

// The index is rebuilt on the next removal, if the list is still long: a
// list that keeps its readers from now on needs none.
void DependantList::closeGaps() {
    slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
    index_.reset();
}
