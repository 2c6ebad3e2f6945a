#pragma once
// The fixed numbers of the payload format. The scrambled stream only hides the
// installer's contents from casual view; it does not protect them: every
// value needed to read it back is here and in every copy of the program.

#include <array>
#include <cstdint>

inline constexpr std::uint32_t kTrailerMagic = 0x952E3EB6;
inline constexpr std::uint32_t kRecordTag = 0x9EE70AF1;
inline constexpr std::uint32_t kTrailerMask = 0x5A17C3E9;
inline constexpr std::uint8_t kNameMask = 0xA5;
inline constexpr std::uint32_t kStreamMultiplier = 0x41C64E6D;
inline constexpr std::uint32_t kStreamAddend = 0x00003039;
inline constexpr std::uint32_t kSignatureConstant = 0x3C6EF372;

// Bit i of a plain byte moves to bit kBitPermutation[i]; the permutation is
// its own inverse, so one table serves both directions.
inline constexpr std::array<int, 8> kBitPermutation = {5, 3, 7, 1, 6, 0, 4, 2};

constexpr bool permutationUndoesItself() {
    for (int bit = 0; bit < 8; ++bit) {
        if (kBitPermutation[kBitPermutation[bit]] != bit)
            return false;
    }
    return true;
}
static_assert(permutationUndoesItself());

inline constexpr int kTrailerSize = 12;
// Tag, name length, file time and data length of one record.
inline constexpr int kRecordHeaderSize = 4 + 2 + 8 + 4;
