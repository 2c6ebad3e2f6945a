#pragma once
// Where the bytes of a keyword file come from and go to: a standard file, a
// byte string in memory, or (in the program) a Windows file handle.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class KeywordFileTarget {
  public:
    virtual ~KeywordFileTarget() = default;
    // Up to size bytes into data: the number read, 0 at the end, -1 on error.
    virtual std::int64_t read(unsigned char* data, std::size_t size) = 0;
    // The number of bytes written, -1 on error.
    virtual std::int64_t write(const unsigned char* data, std::size_t size) = 0;
    // Bytes still to be read, or -1 when that cannot be told.
    virtual std::int64_t remaining() = 0;
};

// An open standard file; the caller keeps it open and closes it.
class StdioFileTarget final : public KeywordFileTarget {
  public:
    explicit StdioFileTarget(std::FILE* file) : file_(file) {}
    std::int64_t read(unsigned char* data, std::size_t size) override;
    std::int64_t write(const unsigned char* data, std::size_t size) override;
    std::int64_t remaining() override;

  private:
    std::FILE* file_; // not owned
};

// A file in memory: reads from the start of its bytes, writes append.
class MemoryFileTarget final : public KeywordFileTarget {
  public:
    MemoryFileTarget() = default;
    explicit MemoryFileTarget(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t read(unsigned char* data, std::size_t size) override;
    std::int64_t write(const unsigned char* data, std::size_t size) override;
    std::int64_t remaining() override;

    const std::string& bytes() const { return bytes_; }
    // Hands the bytes over and leaves the target empty.
    std::string takeBytes();
    // Reading starts again at the first byte.
    void rewind() { readPosition_ = 0; }

  private:
    std::string bytes_;
    std::size_t readPosition_ = 0;
};

// Bytes in memory read where they are, so that opening a large file held in
// memory does not copy it first; the caller keeps them unchanged meanwhile.
// Writing fails.
class MemoryViewFileTarget final : public KeywordFileTarget {
  public:
    explicit MemoryViewFileTarget(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t read(unsigned char* data, std::size_t size) override;
    std::int64_t write(const unsigned char* data, std::size_t size) override;
    std::int64_t remaining() override;

  private:
    std::string_view bytes_;
};
