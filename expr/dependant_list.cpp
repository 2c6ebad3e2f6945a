#include "expr/dependant_list.h"

#include "expr/symbol_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

// Shorter lists are searched: moving a few dozen pointers is cheaper than
// keeping an index.
constexpr std::size_t kIndexedLength = 64;

constexpr std::size_t kFirstIndexSize = 128;
// How far past the last entry taken out a long list looks before it asks
// its index: a few cache lines of pointers.
constexpr std::size_t kNearRemoval = 32;

} // namespace

// Each entry's position by symbol, in a flat array probed from the slot the
// symbol's address hashes to. A removal moves the later entries of its run
// back, so no probe passes over marks, and the array holds at most three
// quarters of its size.
class DependantList::Index {
  public:
    explicit Index(std::size_t entries) {
        std::size_t size = kFirstIndexSize;
        while (size * 3 < entries * 4 + 4)
            size *= 2;
        resize(size);
    }

    // The symbol must not be in the index.
    void insert(const ExprSymbol* symbol, std::size_t position) {
        if ((count_ + 1) * 4 > table_.size() * 3)
            grow();
        std::size_t at = home(symbol);
        while (table_[at].symbol != nullptr)
            at = (at + 1) & mask_;
        table_[at] = {symbol, position};
        ++count_;
    }

    // The position of the symbol, taken out of the index; false when absent.
    bool take(const ExprSymbol* symbol, std::size_t& position) {
        std::size_t at = home(symbol);
        for (; table_[at].symbol != symbol; at = (at + 1) & mask_)
            if (table_[at].symbol == nullptr)
                return false;
        position = table_[at].position;
        // Moves back each later entry of the run that may stand at the freed
        // slot: one whose home is not between that slot and its own.
        for (std::size_t next = (at + 1) & mask_; table_[next].symbol != nullptr;
             next = (next + 1) & mask_) {
            const std::size_t wanted = home(table_[next].symbol);
            if (((next - wanted) & mask_) >= ((next - at) & mask_)) {
                table_[at] = table_[next];
                at = next;
            }
        }
        table_[at] = {};
        --count_;
        return true;
    }

    std::size_t indexed = 0; // the entries before this one are in the index

  private:
    struct Entry {
        const ExprSymbol* symbol = nullptr;
        std::size_t position = 0;
    };

    std::size_t home(const ExprSymbol* symbol) const {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(symbol));
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void resize(std::size_t size) {
        table_.assign(size, Entry{});
        mask_ = size - 1;
        shift_ = 64 - std::countr_zero(size);
        count_ = 0;
    }
    void grow() {
        std::vector<Entry> old = std::move(table_);
        resize(old.size() * 2);
        for (const Entry& entry : old)
            if (entry.symbol != nullptr)
                insert(entry.symbol, entry.position);
    }

    std::vector<Entry> table_;
    std::size_t mask_ = 0;
    unsigned shift_ = 0;
    std::size_t count_ = 0;
};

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
    const std::size_t at = takePosition(*many, symbol);
    if (at == slots.size())
        return;
    slots[at] = nullptr;
    many->nextRemoval = at + 1;
    if (++many->gaps * 2 > slots.size())
        closeGaps();
}

// The entry's position in a long list, taken out of the index if it is
// there; the list's size when the symbol is not listed.
std::size_t DependantList::takePosition(Many& many, const ExprSymbol* symbol) {
    const std::vector<ExprSymbol*>& slots = many.slots;
    const std::size_t from = std::min(many.nextRemoval, slots.size());
    const auto near = slots.begin() + static_cast<std::ptrdiff_t>(from);
    const auto nearEnd =
        slots.begin() + static_cast<std::ptrdiff_t>(std::min(from + kNearRemoval, slots.size()));
    const auto found = std::find(near, nearEnd, symbol);
    if (found != nearEnd) {
        const auto position = static_cast<std::size_t>(found - slots.begin());
        std::size_t indexedAt = 0;
        if (many.index && position < many.index->indexed)
            many.index->take(symbol, indexedAt);
        return position;
    }
    if (!many.index)
        buildIndex();
    Index& index = *many.index;
    // Entries added since the last removal are indexed only now, together:
    // putting back many readers, as undoing a deletion does, probes nothing.
    for (; index.indexed < slots.size(); ++index.indexed)
        if (slots[index.indexed] != nullptr)
            index.insert(slots[index.indexed], index.indexed);
    std::size_t position = 0;
    return index.take(symbol, position) ? position : slots.size();
}

void DependantList::buildIndex() {
    const std::vector<ExprSymbol*>& slots = many()->slots;
    auto index = std::make_unique<Index>(slots.size() - many()->gaps);
    for (std::size_t at = 0; at < slots.size(); ++at)
        if (slots[at] != nullptr)
            index->insert(slots[at], at);
    index->indexed = slots.size();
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
