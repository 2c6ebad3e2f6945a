#pragma once
// Values by name, names compared as equalTextNoCase compares them, laid out
// for long lists: the hashes sit in one array probed in place and the names
// with their values in another, in the order they were added. A look-up that
// finds nothing reads one slot of eight bytes, and adding allocates nothing of
// its own beyond the two arrays. A node per name (std::unordered_map) costs a
// command over tens of thousands of records more in cache misses and
// allocations than the work it indexes.

#include "core/text_compare.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <typename Value>
class FlatNameTable {
  public:
    struct Entry {
        std::size_t hash;
        std::string name;
        Value value;
    };

    void reserve(std::size_t count) {
        entries_.reserve(count);
        if (slotCountFor(count) > slots_.size())
            rehash(slotCountFor(count));
    }

    // The value of the name: the one it has, or value when the name is new,
    // and whether it was added. The pointer holds until the next addition.
    std::pair<Value*, bool> tryEmplace(std::string_view name, const Value& value) {
        if (slotCountFor(entries_.size() + 1) > slots_.size())
            rehash(slotCountFor(entries_.size() + 1));
        return tryEmplaceHashed(name, hashTextNoCase(name), value);
    }

    // Adds each name that is new with its value, in order, as tryEmplace
    // would one after another. Called again and again with parts of a long
    // list, the arrays still grow by doubling.
    void tryEmplaceEach(std::span<const std::pair<std::string_view, Value>> names) {
        const std::size_t needed = entries_.size() + names.size();
        if (needed > entries_.capacity())
            reserve(std::max(needed, 2 * entries_.capacity()));
        probeAhead(
            names.size(), [&](std::size_t i) { return names[i].first; },
            [&](std::size_t i, std::size_t hash) {
                tryEmplaceHashed(names[i].first, hash, names[i].second);
            });
    }

    // Calls found(i, value) for each of count names in order, nameAt(i)
    // giving the name, with null for a name the table does not hold.
    template <typename NameAt, typename Found>
    void findEach(std::size_t count, NameAt nameAt, Found found) {
        if (slots_.empty()) {
            for (std::size_t i = 0; i < count; ++i)
                found(i, static_cast<Value*>(nullptr));
            return;
        }
        probeAhead(count, nameAt, [&](std::size_t i, std::size_t hash) {
            const Slot& slot = slots_[slotOf(nameAt(i), hash)];
            found(i, slot.entry == 0 ? nullptr : &entries_[slot.entry - 1].value);
        });
    }

    // Asks memory for the slot a find of the name reads first, for a find
    // that follows some steps on.
    void prefetch(std::string_view name) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hashTextNoCase(name) & (slots_.size() - 1)]);
    }

    Value* find(std::string_view name) {
        if (slots_.empty())
            return nullptr;
        const Slot& slot = slots_[slotOf(name, hashTextNoCase(name))];
        return slot.entry == 0 ? nullptr : &entries_[slot.entry - 1].value;
    }
    const Value* find(std::string_view name) const {
        return const_cast<FlatNameTable*>(this)->find(name);
    }

    std::size_t size() const { return entries_.size(); }
    // In the order they were added.
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    // A slot holds the low bits of its name's hash and the entry's position
    // plus one; zero is an empty slot.
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;
    };

    // With room for one more entry made already.
    std::pair<Value*, bool> tryEmplaceHashed(std::string_view name, std::size_t hash,
                                             const Value& value) {
        const std::size_t at = slotOf(name, hash);
        if (slots_[at].entry != 0)
            return {&entries_[slots_[at].entry - 1].value, false};
        entries_.push_back({hash, std::string(name), value});
        slots_[at] = {static_cast<uint32_t>(hash), static_cast<uint32_t>(entries_.size())};
        return {&entries_.back().value, true};
    }

    // Calls probe(i, hash) for each of count names in order. Each name is
    // hashed, and its slot and then its entry asked of memory, some names
    // before it is probed: the slots and entries of a long list's names are
    // far more than a core's cache holds, and probes made one at a time would
    // each wait for memory. Hashing only just ahead reads each name while it
    // is still in the cache for the probe.
    template <typename NameAt, typename Probe>
    void probeAhead(std::size_t count, NameAt nameAt, Probe probe) {
        constexpr std::size_t kFetchAhead = 16;
        constexpr std::size_t kEntryAhead = kFetchAhead / 2;
        std::array<std::size_t, kFetchAhead> hashes{};
        const std::size_t mask = slots_.size() - 1;
        const auto hashAt = [&](std::size_t i) {
            const std::size_t hash = hashTextNoCase(nameAt(i));
            __builtin_prefetch(&slots_[hash & mask]);
            hashes[i % kFetchAhead] = hash;
        };
        for (std::size_t i = 0; i < std::min(count, kFetchAhead); ++i)
            hashAt(i);
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kEntryAhead < count) {
                const Slot& home = slots_[hashes[(i + kEntryAhead) % kFetchAhead] & mask];
                if (home.entry != 0)
                    __builtin_prefetch(&entries_[home.entry - 1]);
            }
            const std::size_t hash = hashes[i % kFetchAhead];
            if (i + kFetchAhead < count)
                hashAt(i + kFetchAhead);
            probe(i, hash);
        }
    }

    // At most half full, in a power of two.
    static std::size_t slotCountFor(std::size_t count) {
        std::size_t slots = 16;
        while (slots < 2 * count)
            slots *= 2;
        return slots;
    }

    // The slot of the name, or the empty slot where it would go.
    std::size_t slotOf(std::string_view name, std::size_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.entry == 0)
                return at;
            if (slot.hash == static_cast<uint32_t>(hash) &&
                equalTextNoCase(entries_[slot.entry - 1].name, name))
                return at;
        }
    }

    void rehash(std::size_t count) {
        slots_.assign(count, Slot{});
        const std::size_t mask = count - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t at = entries_[i].hash & mask;
            while (slots_[at].entry != 0)
                at = (at + 1) & mask;
            slots_[at] = {static_cast<uint32_t>(entries_[i].hash), static_cast<uint32_t>(i + 1)};
        }
    }

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};
