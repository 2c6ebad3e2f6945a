/*
 * Gives names too long to be held in place a block of their own, and frees it.
 */
#include "expr/symbol_name.h"

#include <memory>
#include <new>

void SymbolName::assignBlock(std::string_view text) {
    if (text.size() > UINT32_MAX)
        throw std::bad_alloc();
    auto owned = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(owned.get(), text.data(), text.size());
    owned[text.size()] = '\0';
    // Nothing from here on can throw, so the block gets its owner without a leak.
    const char* held = owned.release();
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &held, sizeof held);
    std::memcpy(bytes_ + sizeof held, &size, sizeof size);
    bytes_[kInPlace] = static_cast<char>(kInBlock);
}

void SymbolName::freeBlock() noexcept {
    if (!inPlace())
        std::unique_ptr<char[]>(blockText()).reset();
}

SymbolName& SymbolName::operator=(const SymbolName& other) {
    // The copy is complete before the old name goes, so a failed allocation changes nothing.
    if (this != &other)
        *this = SymbolName(other);
    return *this;
}
