/*
 * Keeps a name in a fixed array of bytes: short text sits there directly, while longer text goes
 * to a heap block whose pointer and 32-bit length take its place. The byte at kInPlace records
 * which form is in use. A block has one owner, so a move empties its source.
 */
#include "core/expr/symbol_name.h"

#include <memory>
#include <new>
#include <utility>

void SymbolName::clearInPlace() noexcept {
    std::memset(bytes_, 0, sizeof bytes_);
    bytes_[kInPlace] = static_cast<char>(kInPlace);
}

// Called on a name that holds no block.
void SymbolName::assign(std::string_view text) {
    if (text.size() <= kInPlace) {
        clearInPlace();
        if (!text.empty())
            std::memcpy(bytes_, text.data(), text.size());
        // Text of exactly kInPlace characters leaves 0 here, so this byte is then also its
        // terminating NUL.
        bytes_[kInPlace] = static_cast<char>(kInPlace - text.size());
        return;
    }
    if (text.size() > UINT32_MAX)
        throw std::bad_alloc();
    // Allocated before bytes_ is touched, so a throw leaves the name unchanged.
    auto owned = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(owned.get(), text.data(), text.size());
    owned[text.size()] = '\0';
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

SymbolName::SymbolName(SymbolName&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.clearInPlace();
}

SymbolName& SymbolName::operator=(const SymbolName& other) {
    // The copy is finished before the old block is freed.
    if (this != &other)
        *this = SymbolName(other);
    return *this;
}

SymbolName& SymbolName::operator=(SymbolName&& other) noexcept {
    if (this != &other) {
        freeBlock();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.clearInPlace();
    }
    return *this;
}
