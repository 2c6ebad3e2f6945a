#pragma once
// Names that match with ASCII letters folded to lower case and every other
// byte as it is: keywords, built-in functions and symbols. All of this works at
// compile time as well, so that tables of names made when the program is
// compiled are probed with names read at run time.
//
// Names are taken eight bytes at a time: every keyword and symbol of a file
// passes here, and most are short enough for one or two words.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

constexpr unsigned char foldAsciiLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

namespace folded_names_detail {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

constexpr std::uint64_t byteAt(const char* bytes, std::size_t at) {
    return std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * at);
}

// The count bytes (1 to 8) from bytes as a little-endian word, the bytes
// above count zero.
constexpr std::uint64_t loadWord(const char* bytes, std::size_t count) {
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < count; ++i)
            word |= byteAt(bytes, i);
        return word;
    }
    if (count == 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        return word;
    }
    // Two loads that overlap where the count is not a power of two; the
    // bytes they share are the same, so or-ing them in twice does no harm.
    if (count >= 4) {
        std::uint32_t low = 0, high = 0;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + count - 4, 4);
        return low | std::uint64_t{high} << (8 * (count - 4));
    }
    return byteAt(bytes, 0) | byteAt(bytes, count / 2) | byteAt(bytes, count - 1);
}

// Adds 0x20 to each byte 'A'-'Z' of the word, all eight at once.
constexpr std::uint64_t foldWord(std::uint64_t word) {
    const std::uint64_t heptets = word & ~kHighs;
    const std::uint64_t fromA = heptets + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = heptets + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = fromA & ~pastZ & ~word & kHighs;
    return word | (upper >> 2);
}

// The order of the first byte in which two different words differ.
constexpr int compareWords(std::uint64_t a, std::uint64_t b) {
    const int shift = std::countr_zero(a ^ b) & ~7;
    return ((a >> shift) & 0xff) < ((b >> shift) & 0xff) ? -1 : 1;
}

constexpr std::uint64_t kHashMultiplier = 0x9e3779b97f4a7c15u;

constexpr std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word) {
    return (hash ^ word) * kHashMultiplier;
}

// A product's high bits depend on every byte and its low bits on few, but
// tables pick their slots by the low bits: the high bits are folded down
// and spread again.
constexpr std::uint32_t finishHash(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}

} // namespace folded_names_detail

// The folded bytes at..at+7 of the name as a little-endian word, the bytes
// past its end zero: the form in which names are hashed and compared.
constexpr std::uint64_t foldedWord(std::string_view name, std::size_t at) {
    using namespace folded_names_detail;
    const std::size_t count = name.size() - at < 8 ? name.size() - at : 8;
    return foldWord(loadWord(name.data() + at, count));
}

// Negative, 0 or positive; a name sorts before every longer one it begins.
constexpr int compareFoldedNames(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t at = 0; at < n; at += 8) {
        const std::uint64_t wordA = foldedWord(a.substr(0, n), at);
        const std::uint64_t wordB = foldedWord(b.substr(0, n), at);
        if (wordA != wordB)
            return folded_names_detail::compareWords(wordA, wordB);
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Whether the names match; names of other sizes are told apart at once.
constexpr bool equalFoldedNames(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t at = 0; at < a.size(); at += 8)
        if (foldedWord(a, at) != foldedWord(b, at))
            return false;
    return true;
}

// A hash of the folded bytes: names that compare equal hash alike.
constexpr std::uint32_t hashFoldedName(std::string_view name) {
    using namespace folded_names_detail;
    std::uint64_t hash = kHashMultiplier ^ name.size();
    for (std::size_t at = 0; at < name.size(); at += 8)
        hash = mixWord(hash, foldedWord(name, at));
    return finishHash(hash);
}

// The same hash from the name's size and its folded words, for a caller
// that has folded the name already.
constexpr std::uint32_t hashFoldedWords(std::span<const std::uint64_t> words, std::size_t size) {
    using namespace folded_names_detail;
    std::uint64_t hash = kHashMultiplier ^ size;
    for (std::size_t i = 0; i < (size + 7) / 8; ++i)
        hash = mixWord(hash, words[i]);
    return finishHash(hash);
}
