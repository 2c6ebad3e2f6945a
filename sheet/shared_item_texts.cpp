#include "sheet/shared_item_texts.h"

#include <functional>
#include <string_view>
#include <utility>

namespace {

// A text looks at most this many slots for its equal or a free one. Texts
// that a file made to collide give up sharing instead of making each search
// longer than the last.
constexpr std::size_t kMaxProbes = 32;
constexpr std::size_t kFirstSlots = 256;

} // namespace

ItemText SharedItemTexts::share(std::string&& text) {
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const std::size_t hash = std::hash<std::string_view>()(text);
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
