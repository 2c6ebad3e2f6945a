/*
 * Manages the single heap block that holds a header, the code bytes and a shared pointer to their
 * decoded form. Edits go through changed(), which drops the decoded form, and decode() makes a new
 * one from the bytes as they stand. Growing moves the block, so pointers and iterators into the
 * code do not outlive a call that may grow it.
 */
#include "core/expr/expr_code.h"

#include "core/expr/decoded_code.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Most formulas compile to a few dozen bytes.
constexpr std::size_t kFirstCapacity = 32;

} // namespace

ExprCode::Store* ExprCode::makeStore(std::size_t capacity) {
    // Size and capacity are kept in 32 bits, so a larger block could not be described by its
    // header.
    if (capacity > UINT32_MAX)
        throw std::bad_alloc();
    void* block = ::operator new(sizeof(Store) + capacity);
    Store* store = new (block) Store();
    store->capacity = static_cast<std::uint32_t>(capacity);
    return store;
}

void ExprCode::freeStore(Store* store) noexcept {
    if (store == nullptr)
        return;
    store->~Store();
    ::operator delete(store);
}

// The copy gets a block of just the bytes in use, without the spare capacity, and shares the
// decoded form, which holds for equal bytes.
ExprCode::ExprCode(const ExprCode& other) {
    if (other.store_ == nullptr)
        return;
    store_ = makeStore(other.size());
    store_->size = other.store_->size;
    if (store_->size > 0)
        std::memcpy(store_->bytes(), other.store_->bytes(), store_->size);
    store_->decoded = other.store_->decoded;
}

ExprCode& ExprCode::operator=(const ExprCode& other) {
    if (this != &other) {
        // The copy is made before anything is given up: if it throws, this code is unchanged. The
        // old block goes with the temporary.
        ExprCode copy(other);
        std::swap(store_, copy.store_);
    }
    return *this;
}

ExprCode& ExprCode::operator=(ExprCode&& other) noexcept {
    if (this != &other) {
        freeStore(store_);
        store_ = std::exchange(other.store_, nullptr);
    }
    return *this;
}

ExprCode::~ExprCode() {
    freeStore(store_);
}

// Grows by doubling, so that a compiler pushing byte by byte copies each
// byte a bounded number of times.
void ExprCode::reserve(std::size_t size) {
    const std::size_t capacity = store_ != nullptr ? store_->capacity : 0;
    if (size <= capacity)
        return;
    // A first byte makes room for 32, the 33rd for 64, and a reserve of 128 on empty code for
    // exactly 128. The decoded form is not carried over to the new block.
    Store* grown = makeStore(std::max({size, capacity * 2, kFirstCapacity}));
    if (store_ != nullptr) {
        grown->size = store_->size;
        if (grown->size > 0)
            std::memcpy(grown->bytes(), store_->bytes(), grown->size);
        freeStore(store_);
    }
    store_ = grown;
}

void ExprCode::append(const uint8_t* bytes, std::size_t count) {
    insert(end(), bytes, bytes + count);
}

ExprCode::iterator ExprCode::insert(const_iterator at, const uint8_t* first, const uint8_t* last) {
    // Kept as an offset because reserve may free the block that the iterator points into.
    const std::size_t offset = static_cast<std::size_t>(at - data());
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0)
        return changed() + offset;
    const uint8_t* own = data();
    if (own != nullptr && first >= own && first < own + size()) {
        // The bytes come from this code, which may move as it grows.
        const std::vector<uint8_t> copy(first, last);
        return insert(at, copy.data(), copy.data() + count);
    }
    reserve(size() + count);
    uint8_t* bytes = changed();
    // The tail moves up first and overlaps its old place, hence memmove. Inserting 2 bytes at
    // offset 3 of 10 moves 7 bytes from 3 to 5.
    std::memmove(bytes + offset + count, bytes + offset, store_->size - offset);
    std::memcpy(bytes + offset, first, count);
    store_->size += static_cast<std::uint32_t>(count);
    return bytes + offset;
}

ExprCode::iterator ExprCode::erase(const_iterator first, const_iterator last) {
    const std::size_t offset = static_cast<std::size_t>(first - data());
    const std::size_t count = static_cast<std::size_t>(last - first);
    uint8_t* bytes = changed();
    if (count > 0) {
        std::memmove(bytes + offset, bytes + offset + count, store_->size - offset - count);
        store_->size -= static_cast<std::uint32_t>(count);
    }
    return bytes + offset;
}

void ExprCode::assign(std::size_t count, uint8_t byte) {
    clear();
    resize(count);
    if (count > 0)
        std::memset(changed(), byte, count);
}

void ExprCode::resize(std::size_t size) {
    reserve(size);
    uint8_t* bytes = changed();
    // Still null after reserve only when empty code is resized to 0.
    if (bytes == nullptr)
        return;
    if (size > store_->size)
        std::memset(bytes + store_->size, 0, size - store_->size);
    store_->size = static_cast<std::uint32_t>(size);
}

void ExprCode::clear() {
    freeStore(std::exchange(store_, nullptr));
}

bool ExprCode::operator==(const ExprCode& other) const {
    return size() == other.size() && (empty() || std::memcmp(data(), other.data(), size()) == 0);
}

const std::shared_ptr<const DecodedCode>& ExprCode::decode() const {
    // Code without bytes needs a block too, as the decoded form is kept in its header.
    if (store_ == nullptr)
        store_ = makeStore(0);
    store_->decoded = std::make_shared<const DecodedCode>(data(), size());
    return store_->decoded;
}
