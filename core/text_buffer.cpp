/*
 * Appends text to a growing, NUL-terminated byte block and reports failure by return value instead
 * of by exception. Each append first asks makeRoom for space, which turns to growBuffer when there
 * is no block yet or the text and its terminator would not fit. Only then are bytes, length and
 * terminator written, so a refused append leaves the text as it was.
 */
#include "core/text_buffer.h"

#include <cstring>
#include <new>

bool growBuffer(std::string& block, std::size_t& capacity, std::size_t length, std::size_t need) {
    try {
        if (block.empty()) {
            block.assign(capacity + need, '\0');
            capacity += need;
        } else if (length + need > capacity) {
            std::size_t grown = capacity + need + 128;
            if (grown > kTextBufferLimit)
                return false;
            // The resize comes before capacity changes, so a std::bad_alloc leaves the two in
            // step.
            block.resize(grown, '\0');
            capacity = grown;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::unique_ptr<TextBuffer> createTextBuffer(const char* initial) {
    try {
        auto buffer = std::make_unique<TextBuffer>();
        std::string_view text = initial ? std::string_view(initial) : std::string_view();
        // No block exists yet; this is only the base for the first growth. "abc" gives 3 + (64 +
        // 3) = 70 bytes, no initial text 64 + 64 = 128.
        buffer->capacity = initial ? text.size() : buffer->growthStep;
        if (!appendToTextBuffer(*buffer, text))
            return nullptr;
        return buffer;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int appendToTextBuffer(TextBuffer& buffer, std::string_view text) {
    return appendBytesToTextBuffer(buffer, text.data(), text.size());
}

namespace {

// Room for count more bytes and the terminator, growing by need.
bool makeRoom(TextBuffer& buffer, std::size_t count, std::size_t need) {
    // Strictly less, to keep a byte for the terminator: with capacity 70 and length 69, one more
    // character makes the block grow.
    if (!buffer.block.empty() && buffer.length + count < buffer.capacity)
        return true;
    return growBuffer(buffer.block, buffer.capacity, buffer.length, need);
}

} // namespace

int appendBytesToTextBuffer(TextBuffer& buffer, const char* bytes, std::size_t count) {
    if (!makeRoom(buffer, count, buffer.growthStep + count))
        return 0;
    // bytes may be null when count is 0, as for a buffer created without text, and memcpy must not
    // be given null.
    if (count > 0)
        std::memcpy(buffer.block.data() + buffer.length, bytes, count);
    buffer.length += count;
    buffer.block[buffer.length] = '\0';
    return 1;
}

int appendCharToTextBuffer(TextBuffer& buffer, char c) {
    if (!makeRoom(buffer, 1, buffer.growthStep))
        return 0;
    buffer.block[buffer.length++] = c;
    buffer.block[buffer.length] = '\0';
    return 1;
}

std::string_view textBufferText(const TextBuffer& buffer) {
    return {buffer.block.data(), buffer.length};
}
