/*
 * Puts one byte-stream interface over a disk file or a string stream, with a keyed scrambling
 * layer on top. setSeed fixes the key sequence, restart rewinds it, and each byte scrambled or
 * descrambled uses up one key from the same state_. The key position is separate from the file
 * position: seek does not move it, so data must be read with the restart points it was written
 * with. copyTo restarts both sides itself.
 */
#include "setup/scrambled_file.h"

#include "setup/payload_format.h"

#include <fstream>
#include <sstream>

namespace {

constexpr std::size_t kCopyChunk = 1024;

// Moves bit i to position kBitPermutation[i]. scramble and descramble share this one table, so it
// has to be its own inverse, or descrambling would not give back the input.
std::uint8_t permuteBits(std::uint8_t value) {
    std::uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1u << bit))
            result |= static_cast<std::uint8_t>(1u << kBitPermutation[bit]);
    }
    return result;
}

} // namespace

ScrambledFile::ScrambledFile()
    : stream_(std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary)),
      inMemory_(true) {}

// Defaulted here because the header only forward-declares the stream type, and destroying the
// unique_ptr needs the complete one.
ScrambledFile::~ScrambledFile() = default;
ScrambledFile::ScrambledFile(ScrambledFile&&) noexcept = default;
ScrambledFile& ScrambledFile::operator=(ScrambledFile&&) noexcept = default;

bool ScrambledFile::openForReading(const std::string& path) {
    auto file = std::make_unique<std::fstream>(path, std::ios::in | std::ios::binary);
    // Set even when opening fails: close and memoryContent rely on this flag to know the real type
    // behind stream_.
    inMemory_ = false;
    stream_.reset();
    if (!file->is_open())
        return false;
    stream_ = std::move(file);
    return true;
}

bool ScrambledFile::createForWriting(const std::string& path) {
    auto file =
        std::make_unique<std::fstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
    inMemory_ = false;
    stream_.reset();
    if (!file->is_open())
        return false;
    stream_ = std::move(file);
    return true;
}

bool ScrambledFile::isOpen() const {
    return stream_ != nullptr;
}

void ScrambledFile::close() {
    if (!stream_ || inMemory_)
        return;
    auto& file = static_cast<std::fstream&>(*stream_);
    file.close();
    // The result is kept before reset destroys the stream; the object counts as closed even when
    // this throws.
    bool failed = file.fail();
    stream_.reset();
    if (failed)
        throw std::ios_base::failure("close failed");
}

void ScrambledFile::setSeed(std::uint32_t seed) {
    seed_ = seed;
    state_ = seed;
}

std::uint8_t ScrambledFile::nextKey() {
    std::uint32_t s = state_;
    // The key comes from the state before it advances, so the first key depends on the seed alone.
    // For state 0x12345678 it is (0x78 & 0x56) ^ 0x12 ^ 0x34 = 0x76.
    auto key = static_cast<std::uint8_t>((s & (s >> 8)) ^ (s >> 24) ^ (s >> 16));
    state_ = s * kStreamMultiplier + kStreamAddend;
    return key;
}

void ScrambledFile::scramble(const std::uint8_t* input, std::uint8_t* output, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        output[i] = nextKey() ^ permuteBits(input[i]);
}

// Undoes scramble in reverse order, key first and bits second. input and output may be the same
// buffer, as readDescrambled needs.
void ScrambledFile::descramble(const std::uint8_t* input, std::uint8_t* output,
                               std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        output[i] = permuteBits(input[i] ^ nextKey());
}

std::size_t ScrambledFile::read(void* buffer, std::size_t length) {
    if (!stream_ || length == 0)
        return 0;
    stream_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(length));
    auto count = static_cast<std::size_t>(stream_->gcount());
    // A short read sets eof and fail together, so eof is tested first; clearing both keeps the
    // stream usable afterwards.
    if (stream_->eof())
        stream_->clear();
    else if (stream_->fail())
        throw std::ios_base::failure("read failed");
    return count;
}

void ScrambledFile::write(const void* buffer, std::size_t length) {
    if (!stream_)
        throw std::ios_base::failure("file not open");
    stream_->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(length));
    if (stream_->fail())
        throw std::ios_base::failure("write failed");
}

std::size_t ScrambledFile::readDescrambled(void* buffer, std::size_t length) {
    std::size_t count = read(buffer, length);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    descramble(bytes, bytes, count);
    return count;
}

void ScrambledFile::writeScrambled(const void* buffer, std::size_t length) {
    // Scrambling goes through scratch_ so that the caller's buffer stays unchanged.
    if (scratch_.size() < length)
        scratch_.resize(length);
    scramble(static_cast<const std::uint8_t*>(buffer), scratch_.data(), length);
    write(scratch_.data(), length);
}

void ScrambledFile::seek(std::uint64_t position) {
    if (!stream_)
        throw std::ios_base::failure("file not open");
    stream_->clear();
    stream_->seekg(static_cast<std::streamoff>(position));
    // A string stream has separate read and write positions, so both are moved.
    stream_->seekp(static_cast<std::streamoff>(position));
    if (stream_->fail())
        throw std::ios_base::failure("seek failed");
}

std::uint64_t ScrambledFile::length() {
    if (!stream_)
        throw std::ios_base::failure("file not open");
    std::streampos here = stream_->tellg();
    stream_->seekg(0, std::ios::end);
    std::streampos end = stream_->tellg();
    stream_->seekg(here);
    if (stream_->fail() || end < 0)
        throw std::ios_base::failure("seek failed");
    return static_cast<std::uint64_t>(end);
}

std::uint64_t ScrambledFile::copyTo(ScrambledFile& destination, std::uint64_t count,
                                    bool descrambleInput, bool scrambleOutput) {
    restart();
    destination.restart();
    std::uint8_t chunk[kCopyChunk];
    std::uint64_t moved = 0;
    while (moved < count) {
        std::size_t wanted =
            count - moved < kCopyChunk ? static_cast<std::size_t>(count - moved) : kCopyChunk;
        std::size_t got = descrambleInput ? readDescrambled(chunk, wanted) : read(chunk, wanted);
        // The source ended early; the caller can tell by a result below count.
        if (got == 0)
            break;
        if (scrambleOutput)
            destination.writeScrambled(chunk, got);
        else
            destination.write(chunk, got);
        moved += got;
    }
    return moved;
}

std::string ScrambledFile::memoryContent() const {
    if (!inMemory_ || !stream_)
        return {};
    return static_cast<const std::stringstream&>(*stream_).str();
}
