/*
 * Lays out a call's texts, inside the object or in one heap block. The setters and the
 * constructors from text all go through rebuild, which builds the new layout aside and only then
 * frees the old block; they differ in the function they hand it to fetch text i. Moves copy the
 * raw bytes and zero the source, so that a block has one owner.
 */
#include "mds/mds_call_texts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

void MdsCallTexts::freeBlock() {
    if (!isShort())
        std::unique_ptr<const std::uint32_t[]>(blockWords()).reset();
}

// If the size check or the allocation throws, storage_ is still untouched and the call keeps its
// old texts.
template <typename TextAt>
void MdsCallTexts::rebuild(std::size_t arguments, TextAt textAt) {
    constexpr std::size_t kLargest = std::numeric_limits<std::uint32_t>::max();
    const std::size_t texts = arguments + 1;
    std::size_t size = 0;
    for (std::size_t i = 0; i < texts; ++i)
        size += textAt(i).size();
    if (size > kLargest || arguments > kLargest)
        throw std::length_error("macro call texts");
    // Both forms are made aside first: the texts may be views into the
    // storage being replaced.
    unsigned char made[kStorageSize] = {};
    // For "define" with "A" and "1", 2 + 2 + 8 = 12 bytes fit: byte 0 is 2, the ends 6, 7, 8
    // follow, and the texts start at byte 4.
    if (arguments < kInBlock && 2 + arguments + size <= kStorageSize) {
        made[0] = static_cast<unsigned char>(arguments);
        std::size_t end = 0;
        for (std::size_t i = 0; i < texts; ++i) {
            const std::string_view each = textAt(i);
            if (!each.empty())
                std::memcpy(made + 2 + arguments + end, each.data(), each.size());
            end += each.size();
            made[1 + i] = static_cast<unsigned char>(end);
        }
    } else {
        // The bytes are rounded up to whole words: one argument and 50 bytes of text take 1 + 2 +
        // 13 = 16 words.
        const std::size_t words =
            1 + texts + (size + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
        auto block = std::make_unique_for_overwrite<std::uint32_t[]>(words);
        block[0] = static_cast<std::uint32_t>(arguments);
        char* out = reinterpret_cast<char*>(block.get() + 1 + texts);
        std::size_t end = 0;
        for (std::size_t i = 0; i < texts; ++i) {
            const std::string_view each = textAt(i);
            if (!each.empty())
                std::memcpy(out + end, each.data(), each.size());
            end += each.size();
            block[1 + i] = static_cast<std::uint32_t>(end);
        }
        made[0] = kInBlock;
        std::uint32_t* owned = block.release();
        std::memcpy(made + kBlockAt, &owned, sizeof owned);
    }
    freeBlock();
    std::memcpy(storage_, made, kStorageSize);
}

MdsCallTexts::MdsCallTexts(std::string_view name) {
    setName(name);
}

MdsCallTexts::MdsCallTexts(std::string_view joined, std::span<const std::uint32_t> ends) {
    if (ends.empty()) {
        setName(joined);
        return;
    }
    // With ends 6, 7, 8, "defineA1" splits into "define", "A" and "1"; the ends must not descend.
    rebuild(ends.size() - 1, [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return joined.substr(begin, ends[i] - begin);
    });
}

MdsCallTexts::MdsCallTexts(MdsCallTexts&& other) noexcept {
    std::memcpy(storage_, other.storage_, kStorageSize);
    // Zeroed, the source is an empty call and its destructor frees nothing.
    std::memset(other.storage_, 0, kStorageSize);
}

MdsCallTexts& MdsCallTexts::operator=(MdsCallTexts&& other) noexcept {
    if (this != &other) {
        freeBlock();
        std::memcpy(storage_, other.storage_, kStorageSize);
        std::memset(other.storage_, 0, kStorageSize);
    }
    return *this;
}

MdsCallTexts::~MdsCallTexts() {
    freeBlock();
}

void MdsCallTexts::setName(std::string_view name) {
    rebuild(argumentCount(), [&](std::size_t i) { return i == 0 ? name : text(i); });
}

void MdsCallTexts::setArgument(std::size_t index, std::string_view value) {
    // Index 3 on a call with one argument makes four; argument() supplies the empty ones between.
    const std::size_t count = std::max(argumentCount(), index + 1);
    rebuild(count, [&](std::size_t i) {
        return i == 0 ? name() : i == index + 1 ? value : argument(i - 1);
    });
}

void MdsCallTexts::resizeArguments(std::size_t count) {
    rebuild(count, [&](std::size_t i) { return i == 0 ? name() : argument(i - 1); });
}
