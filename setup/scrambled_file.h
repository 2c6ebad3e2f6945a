#pragma once
// A file, or a growing in-memory file, that can read and write its bytes
// through the payload's scrambled stream.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class ScrambledFile {
  public:
    // An empty in-memory file.
    ScrambledFile();
    ~ScrambledFile();
    ScrambledFile(const ScrambledFile&) = delete;
    ScrambledFile& operator=(const ScrambledFile&) = delete;
    ScrambledFile(ScrambledFile&&) noexcept;
    ScrambledFile& operator=(ScrambledFile&&) noexcept;

    // False when the file cannot be opened; the previous file is closed first.
    bool openForReading(const std::string& path);
    bool createForWriting(const std::string& path);
    bool isOpen() const;
    void close();

    void setSeed(std::uint32_t seed);
    void restart() { state_ = seed_; }
    void scramble(const std::uint8_t* input, std::uint8_t* output, std::size_t length);
    void descramble(const std::uint8_t* input, std::uint8_t* output, std::size_t length);

    // Reads give the number of bytes read; writes and seeks that fail throw
    // std::ios_base::failure.
    std::size_t read(void* buffer, std::size_t length);
    void write(const void* buffer, std::size_t length);
    std::size_t readDescrambled(void* buffer, std::size_t length);
    void writeScrambled(const void* buffer, std::size_t length);
    void seek(std::uint64_t position);
    void seekToStart() { seek(0); }
    std::uint64_t length();

    // Moves up to count bytes from this file's position to the destination's,
    // both streams restarted from their seeds; gives the bytes moved.
    std::uint64_t copyTo(ScrambledFile& destination, std::uint64_t count, bool descrambleInput,
                         bool scrambleOutput);

    // The whole content of an in-memory file.
    std::string memoryContent() const;

  private:
    std::uint8_t nextKey();

    std::unique_ptr<std::iostream> stream_;
    bool inMemory_;
    std::uint32_t state_ = 0;
    std::uint32_t seed_ = 0;
    std::vector<std::uint8_t> scratch_;
};
