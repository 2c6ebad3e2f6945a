/*
 * Allocates an item and argument pair and tags its address as one.
 */
#include "expr/symbol_owner.h"

#include <memory>

std::uintptr_t SymbolOwner::pairWord(ItemRecord* item, void* argument) {
    auto pair = std::make_unique<Pair>(Pair{item, argument});
    return reinterpret_cast<std::uintptr_t>(pair.release()) | kPair;
}
