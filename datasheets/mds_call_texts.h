#pragma once
// A macro call's name and argument texts, kept in one block of memory: a
// document holds its calls by the ten thousand, and one small block each
// keeps it compact and a walk over it friendly to the cache.

#include <cstddef>
#include <cstdint>
#include <memory>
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

    std::string_view name() const { return text(0); }
    std::size_t argumentCount() const { return block_ ? block_[0] : 0; }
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
    // Text 0 is the name, text i argument i - 1.
    std::string_view text(std::size_t index) const {
        if (!block_)
            return {};
        const std::uint32_t begin = index == 0 ? 0 : block_[index];
        return {bytes() + begin, block_[index + 1] - begin};
    }
    const char* bytes() const {
        return reinterpret_cast<const char*>(block_.get() + 2 + block_[0]);
    }
    // Replaces the block with arguments + 1 texts, text i being textAt(i).
    template <typename TextAt>
    void rebuild(std::size_t arguments, TextAt textAt);

    // Word 0 the argument count, word 1 + i the end of text i, then the bytes
    // of the texts. None for an empty name without arguments.
    std::unique_ptr<std::uint32_t[]> block_;
};
