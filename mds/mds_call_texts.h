#pragma once
// A macro call's name and argument texts. A document holds its calls by the
// ten thousand and most are short, so short texts are kept inside the call
// itself: the call is one block of memory and a walk over the document
// visits one place per call. Longer texts take one block of their own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

class MdsCallTexts {
  public:
    MdsCallTexts() = default;
    explicit MdsCallTexts(std::string_view name);
    // The name and the arguments end to end in joined; ends[0] is where the
    // name ends, ends[i] where argument i - 1 ends. The texts of a call take
    // at most 4 GB together (a std::length_error otherwise).
    MdsCallTexts(std::string_view joined, std::span<const std::uint32_t> ends);
    MdsCallTexts(MdsCallTexts&& other) noexcept;
    MdsCallTexts& operator=(MdsCallTexts&& other) noexcept;
    ~MdsCallTexts();

    std::string_view name() const { return text(0); }
    std::size_t argumentCount() const { return isShort() ? storage_[0] : blockWords()[0]; }
    // Empty past the last argument.
    std::string_view argument(std::size_t index) const {
        return index < argumentCount() ? text(index + 1) : std::string_view();
    }

    void setName(std::string_view name);
    // Adds empty arguments up to the index when it is past the last.
    void setArgument(std::size_t index, std::string_view value);
    // Drops the arguments past the count, or adds empty ones up to it.
    void resizeArguments(std::size_t count);

  private:
    static constexpr std::size_t kStorageSize = 40;
    // Byte 0 of the storage when the texts are in a block of their own.
    static constexpr unsigned char kInBlock = 0xFF;
    static constexpr std::size_t kBlockAt = sizeof(std::uint32_t*);

    bool isShort() const { return storage_[0] != kInBlock; }
    // Text 0 is the name, text i argument i - 1.
    std::string_view text(std::size_t index) const {
        if (isShort()) {
            const std::size_t begin = index == 0 ? 0 : storage_[index];
            const auto* bytes = reinterpret_cast<const char*>(storage_ + 2 + storage_[0]);
            return {bytes + begin, storage_[index + 1] - begin};
        }
        const std::uint32_t* words = blockWords();
        const std::uint32_t begin = index == 0 ? 0 : words[index];
        const auto* bytes = reinterpret_cast<const char*>(words + 2 + words[0]);
        return {bytes + begin, words[index + 1] - begin};
    }
    // The block's address; only when the texts are not short.
    const std::uint32_t* blockWords() const {
        const std::uint32_t* block;
        std::memcpy(&block, storage_ + kBlockAt, sizeof block);
        return block;
    }
    void freeBlock();
    // Replaces the texts with arguments + 1 texts, text i being textAt(i).
    template <typename TextAt>
    void rebuild(std::size_t arguments, TextAt textAt);

    // Short texts: byte 0 the argument count n, byte 1 + i the end of text i
    // (for i up to n), then the bytes of the texts. Otherwise byte 0 is
    // kInBlock and the address of the block, which it owns, is at kBlockAt:
    // word 0 the argument count, word 1 + i the end of text i, then the
    // bytes. All zero: an empty name without arguments.
    alignas(std::uint32_t*) unsigned char storage_[kStorageSize] = {};
};
