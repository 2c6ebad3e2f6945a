/*
 * Reads and writes the operands of the template stream one byte at a time, so the byte order does
 * not depend on the machine. The reader's fixed-size reads go through readUnsigned, which checks
 * the length and moves the position only on success. The writer builds its numbers from word, low
 * half first, and returns itself so that calls can be chained.
 */
#include "printing/print_codes.h"

#include <algorithm>

bool PrintCodeReader::readUnsigned(std::size_t count, uint32_t& value) {
    if (remaining() < count)
        return false;
    // The first byte is the lowest: 34 12 in hex gives 0x1234. The result has 32 bits, so count
    // must not exceed 4.
    value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[position_ + i]))
                 << (8 * i);
    position_ += count;
    return true;
}

bool PrintCodeReader::readWord(int16_t& value) {
    uint32_t bits = 0;
    if (!readUnsigned(2, bits))
        return false;
    // Narrowing to 16 bits brings the sign back: FF FF reads as -1.
    value = static_cast<int16_t>(static_cast<uint16_t>(bits));
    return true;
}

bool PrintCodeReader::readLong(uint32_t& value) {
    return readUnsigned(4, value);
}

bool PrintCodeReader::readString(std::string& text, std::size_t maxLength) {
    std::size_t start = position_;
    int16_t length = 0;
    if (!readWord(length) || length < 0 || static_cast<std::size_t>(length) > maxLength ||
        static_cast<std::size_t>(length) > remaining()) {
        // readWord may already have passed the count, so the position goes back to before it.
        position_ = start;
        return false;
    }
    text.assign(bytes_.substr(position_, static_cast<std::size_t>(length)));
    position_ += static_cast<std::size_t>(length);
    return true;
}

bool PrintCodeReader::readBytes(uint32_t count, std::vector<unsigned char>& bytes) {
    if (count > remaining())
        return false;
    const char* first = bytes_.data() + position_;
    bytes.assign(first, first + count);
    position_ += count;
    return true;
}

bool PrintCodeReader::skip(std::size_t count) {
    if (count > remaining())
        return false;
    position_ += count;
    return true;
}

PrintCodeWriter& PrintCodeWriter::word(int32_t value) {
    data_ += static_cast<char>(value & 0xFF);
    data_ += static_cast<char>((value >> 8) & 0xFF);
    return *this;
}

PrintCodeWriter& PrintCodeWriter::longWord(uint32_t value) {
    word(static_cast<int32_t>(value & 0xFFFF));
    return word(static_cast<int32_t>(value >> 16));
}

PrintCodeWriter& PrintCodeWriter::string(std::string_view text) {
    // The cut keeps the count within a signed word; 32768 would read back as negative and
    // readString would refuse it.
    text = text.substr(0, std::min<std::size_t>(text.size(), 32767));
    word(static_cast<int32_t>(text.size()));
    data_.append(text);
    return *this;
}

PrintCodeWriter& PrintCodeWriter::bytes(const std::vector<unsigned char>& run) {
    data_.append(reinterpret_cast<const char*>(run.data()), run.size());
    return *this;
}
