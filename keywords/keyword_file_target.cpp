/*
 * Moves the bytes of a keyword file through one read, write and remaining interface, over a C
 * stream, an owned string or a borrowed view. Counts come back as 64-bit values, with -1 for
 * failure. Each read advances the position that remaining() measures from, so a call between reads
 * tells what is left.
 */
#include "keywords/keyword_file_target.h"

#include <algorithm>
#include <cstring>

std::int64_t StdioFileTarget::read(unsigned char* data, std::size_t size) {
    const std::size_t n = std::fread(data, 1, size, file_);
    // An error after some bytes still returns the count of those bytes.
    if (n == 0 && std::ferror(file_))
        return -1;
    return static_cast<std::int64_t>(n);
}

std::int64_t StdioFileTarget::write(const unsigned char* data, std::size_t size) {
    const std::size_t n = std::fwrite(data, 1, size, file_);
    if (n == 0 && size != 0 && std::ferror(file_))
        return -1;
    return static_cast<std::int64_t>(n);
}

std::int64_t StdioFileTarget::remaining() {
    const long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file_);
    // Seeking back lets the next read go on where the last one stopped.
    if (std::fseek(file_, here, SEEK_SET) != 0 || end < here)
        return -1;
    return end - here;
}

std::int64_t MemoryFileTarget::read(unsigned char* data, std::size_t size) {
    // The inner min keeps the subtraction from wrapping: 10 bytes, position 8 and size 5 give 2.
    const std::size_t n = std::min(size, bytes_.size() - std::min(readPosition_, bytes_.size()));
    if (n != 0)
        std::memcpy(data, bytes_.data() + readPosition_, n);
    readPosition_ += n;
    return static_cast<std::int64_t>(n);
}

std::int64_t MemoryFileTarget::write(const unsigned char* data, std::size_t size) {
    bytes_.append(reinterpret_cast<const char*>(data), size);
    return static_cast<std::int64_t>(size);
}

std::int64_t MemoryFileTarget::remaining() {
    return static_cast<std::int64_t>(bytes_.size() - std::min(readPosition_, bytes_.size()));
}

std::string MemoryFileTarget::takeBytes() {
    std::string bytes = std::move(bytes_);
    // A moved-from string has unspecified contents, so it is cleared explicitly.
    bytes_.clear();
    readPosition_ = 0;
    return bytes;
}

std::int64_t MemoryViewFileTarget::read(unsigned char* data, std::size_t size) {
    const std::size_t n = std::min(size, bytes_.size());
    if (n != 0)
        std::memcpy(data, bytes_.data(), n);
    // The shrinking view itself serves as the read position.
    bytes_.remove_prefix(n);
    return static_cast<std::int64_t>(n);
}

std::int64_t MemoryViewFileTarget::write(const unsigned char*, std::size_t) {
    return -1;
}

std::int64_t MemoryViewFileTarget::remaining() {
    return static_cast<std::int64_t>(bytes_.size());
}
