/*
 * Packs an item pointer and a callback argument into one word, with a tag in the two low address
 * bits. The tag tells item() and argument() whether the word is one pointer serving as both, just
 * one of the two, or a block holding both.
 */
#include "core/expr/symbol_owner.h"

#include <memory>

namespace {

bool hasFreeTagBits(const void* pointer) {
    return (reinterpret_cast<std::uintptr_t>(pointer) & 3) == 0;
}

} // namespace

ItemRecord* SymbolOwner::item() const {
    switch (tag()) {
    case kSame:
    case kItemOnly:
        return static_cast<ItemRecord*>(pointer());
    case kPair:
        return pair()->item;
    default:
        return nullptr;
    }
}

void* SymbolOwner::argument() const {
    switch (tag()) {
    case kSame:
    case kArgumentOnly:
        return pointer();
    case kPair:
        return pair()->argument;
    default:
        return nullptr;
    }
}

// An argument the callback treats as a byte pointer may have its low bits
// set; it goes into a block like a second pointer.
void SymbolOwner::set(ItemRecord* item, void* argument) {
    std::uintptr_t word;
    // Two nulls match here as well, so an empty owner needs no block.
    if (item == argument && hasFreeTagBits(item))
        word = reinterpret_cast<std::uintptr_t>(item) | kSame;
    else if (argument == nullptr && hasFreeTagBits(item))
        word = reinterpret_cast<std::uintptr_t>(item) | kItemOnly;
    else if (item == nullptr && hasFreeTagBits(argument))
        word = reinterpret_cast<std::uintptr_t>(argument) | kArgumentOnly;
    else
        word = reinterpret_cast<std::uintptr_t>(
                   std::make_unique<Pair>(Pair{item, argument}).release()) |
               kPair;
    // The old pair goes only once the new word is ready, so a failed allocation leaves the owner
    // unchanged.
    freePair();
    word_ = word;
}
