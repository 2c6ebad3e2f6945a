#include "sheet/shared_item_texts.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// A text looks at most this many slots for its equal or a free one. Texts
// that a file made to collide give up sharing instead of making each search
// longer than the last.
constexpr std::size_t kMaxProbes = 32;
constexpr std::size_t kFirstSlots = 256;

std::uint64_t mixWordIn(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 32);
}

// The texts shared are mostly a few words long: they are hashed a word at a
// time, in a few instructions where a general byte hash takes dozens.
std::size_t hashSharedText(std::string_view text) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        hash = mixWordIn(hash, word);
    }
    if (at < text.size()) {
        std::uint64_t word = 0;
        for (std::size_t i = at; i < text.size(); ++i)
            word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - at));
        hash = mixWordIn(hash, word);
    }
    hash *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

} // namespace

ItemText SharedItemTexts::share(std::string&& text) {
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const std::size_t hash = hashSharedText(text);
    Slot* const slot = find(hash, text);
    if (!slot)
        return ItemText(std::move(text));
    if (!slot->text) {
        slot->text = std::move(text);
        slot->hash = hash;
        ++used_;
    }
    return slot->text;
}

SharedItemTexts::Slot* SharedItemTexts::find(std::size_t hash, const std::string& text) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t probe = 0, at = hash & mask; probe < kMaxProbes;
         ++probe, at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (!slot.text || (slot.hash == hash && *slot.text == text))
            return &slot;
    }
    return nullptr;
}

void SharedItemTexts::grow() {
    std::vector<Slot> old =
        std::exchange(slots_, std::vector<Slot>(slots_.empty() ? kFirstSlots : 2 * slots_.size()));
    used_ = 0;
    // A text that finds no slot now is only left out of the table: the
    // records that hold it keep it.
    for (Slot& moved : old) {
        if (!moved.text)
            continue;
        if (Slot* const slot = find(moved.hash, *moved.text)) {
            *slot = std::move(moved);
            ++used_;
        }
    }
}
