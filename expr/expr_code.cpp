#include "expr/expr_code.h"

#include "expr/decoded_code.h"
#include "expr/expr_value.h"
#include "expr/number_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace {

// Most formulas compile to a few dozen bytes.
constexpr std::size_t kFirstCapacity = 32;

// The room the text constants take in a decoded block, their count included.
std::size_t textRoomFor(std::size_t texts) {
    return texts == 0 ? 0 : sizeof(std::uint64_t) + texts * sizeof(ExprValue);
}

} // namespace

// Instructions are copied into blocks and never destroyed.
static_assert(std::is_trivially_copyable_v<Instruction> &&
              std::is_trivially_destructible_v<Instruction>);

ExprCode::Block* ExprCode::makeBlock(std::size_t capacity, std::size_t instructions,
                                     std::size_t texts) {
    static_assert(alignof(Instruction) <= kInstructionAlignment &&
                  alignof(ExprValue) <= kInstructionAlignment &&
                  sizeof(ExprValue) % kInstructionAlignment == 0 &&
                  __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kInstructionAlignment);
    if (capacity > kMaxSize)
        throw std::bad_alloc();
    // Rounded up, so that the decoded form's place is the capacity itself
    // past the bytes.
    Block header;
    header.capacity = static_cast<std::uint16_t>((capacity + kInstructionAlignment - 1) &
                                                 ~(kInstructionAlignment - 1));
    void* storage = ::operator new(sizeof(Block) + header.room() + textRoomFor(texts) +
                                   instructions * sizeof(Instruction));
    return new (storage) Block(header);
}

void ExprCode::destroyTexts(Block& block) noexcept {
    std::destroy_n(block.texts(), (block.textRoom() - sizeof(std::uint64_t)) / sizeof(ExprValue));
    block.traits &= static_cast<std::uint8_t>(~kHasTexts);
}

// With the room the block has, which the caller may have reserved already.
ExprCode::Block* ExprCode::copyBlock(Block& block) {
    Block* copy = makeBlock(block.capacity);
    copy->size = block.size;
    if (copy->size > 0)
        std::memcpy(copy->bytes(), block.bytes(), copy->size);
    return copy;
}

void ExprCode::release(Block* block) noexcept {
    if (block == nullptr || --block->holders > 0)
        return;
    if ((block->traits & kHasTexts) != 0)
        destroyTexts(*block);
    block->~Block();
    ::operator delete(block);
}

// A block shared as often as its count allows is copied instead. The count
// is a plain one: formulas live and run on the window thread only.
ExprCode::ExprCode(const ExprCode& other) {
    Block* block = other.store_;
    if (block == nullptr)
        return;
    if (block->holders < UINT16_MAX) {
        ++block->holders;
        store_ = block;
    } else {
        store_ = copyBlock(*block);
    }
}

ExprCode& ExprCode::operator=(const ExprCode& other) {
    if (this != &other) {
        ExprCode copy(other);
        std::swap(store_, copy.store_);
    }
    return *this;
}

ExprCode& ExprCode::operator=(ExprCode&& other) noexcept {
    if (this != &other) {
        release(store_);
        store_ = std::exchange(other.store_, nullptr);
    }
    return *this;
}

ExprCode::~ExprCode() {
    release(store_);
}

void ExprCode::unshare() {
    Block* own = copyBlock(*store_);
    release(std::exchange(store_, own));
}

// Grows by doubling, so that a compiler pushing byte by byte copies each
// byte a bounded number of times.
void ExprCode::reserve(std::size_t size) {
    const std::size_t capacity = store_ != nullptr ? store_->capacity : 0;
    if (size <= capacity)
        return;
    const std::size_t doubled = std::min(std::max(capacity * 2, kFirstCapacity), kMaxSize);
    Block* grown = makeBlock(std::max(size, doubled));
    if (store_ != nullptr) {
        grown->size = store_->size;
        if (grown->size > 0)
            std::memcpy(grown->bytes(), store_->bytes(), grown->size);
    }
    release(std::exchange(store_, grown));
}

void ExprCode::append(const uint8_t* bytes, std::size_t count) {
    insert(std::as_const(*this).end(), bytes, bytes + count);
}

// Offsets are taken before the block is made this code's own, since that may
// move the bytes.
ExprCode::iterator ExprCode::insert(const_iterator at, const uint8_t* first, const uint8_t* last) {
    const uint8_t* own = std::as_const(*this).data();
    const std::size_t offset = static_cast<std::size_t>(at - own);
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0)
        return changed() + offset;
    if (own != nullptr && first >= own && first < own + size()) {
        // The bytes come from this code, which may move as it grows.
        const std::vector<uint8_t> copy(first, last);
        return insert(at, copy.data(), copy.data() + count);
    }
    reserve(size() + count);
    uint8_t* bytes = changed();
    std::memmove(bytes + offset + count, bytes + offset, store_->size - offset);
    std::memcpy(bytes + offset, first, count);
    store_->size += static_cast<std::uint16_t>(count);
    return bytes + offset;
}

ExprCode::iterator ExprCode::erase(const_iterator first, const_iterator last) {
    const std::size_t offset = static_cast<std::size_t>(first - std::as_const(*this).data());
    const std::size_t count = static_cast<std::size_t>(last - first);
    uint8_t* bytes = changed();
    if (count > 0) {
        std::memmove(bytes + offset, bytes + offset + count, store_->size - offset - count);
        store_->size -= static_cast<std::uint16_t>(count);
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
    if (bytes == nullptr)
        return;
    if (size > store_->size)
        std::memset(bytes + store_->size, 0, size - store_->size);
    store_->size = static_cast<std::uint16_t>(size);
}

void ExprCode::clear() {
    release(std::exchange(store_, nullptr));
}

bool ExprCode::operator==(const ExprCode& other) const {
    return size() == other.size() &&
           (store_ == other.store_ || std::memcmp(data(), other.data(), size()) == 0);
}

// The decoded form goes into a block of its own at its exact size, beside a
// copy of the bytes; copies still sharing the old block decode on their own.
void ExprCode::decode() const {
    const CodeDecoding decoding(data(), size());
    const std::size_t texts = decoding.textCount();
    Block* block = makeBlock(size(), decoding.instructionCount(), texts);
    block->size = static_cast<std::uint16_t>(size());
    if (block->size > 0)
        std::memcpy(block->bytes(), data(), block->size);
    if (texts > 0) {
        block->textRoom() = textRoomFor(texts);
        block->traits = kHasTexts;
    }
    try {
        decoding.place(block->instructions(), texts > 0 ? block->texts() : nullptr, block->bytes());
    } catch (...) {
        block->traits = 0; // place destroyed the texts it made
        release(block);
        throw;
    }
    block->traits |= kDecoded | decoding.traits();
    if ((block->traits & (DecodedCode::kWorksOnNumbers | kHasTexts)) ==
        DecodedCode::kWorksOnNumbers)
        block->numberRun = chooseNumberRun(block->instructions(),
                                           (block->traits & DecodedCode::kNumbersCallOut) != 0);
    release(std::exchange(store_, block));
}
