/*
 * Checks the scrambling of ScrambledFile against a separate calculation of its key stream, then
 * the round trip and the copying between files. Each byte has its bits permuted and is then XORed
 * with the next key, so both directions must start from the same seed at the same point. The files
 * here live in memory, and memoryContent gives the result.
 */
#include "setup/payload_format.h"
#include "setup/scrambled_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The key stream written out from the format's definition.
std::vector<std::uint8_t> referenceKeys(std::uint32_t seed, std::size_t count) {
    std::vector<std::uint8_t> keys;
    std::uint32_t s = seed;
    for (std::size_t i = 0; i < count; ++i) {
        // The key mixes all four bytes of the state, and the cast keeps the lowest 8 bits. The
        // state then advances modulo 2^32 through unsigned overflow.
        keys.push_back(static_cast<std::uint8_t>((s & (s >> 8)) ^ (s >> 24) ^ (s >> 16)));
        s = s * kStreamMultiplier + kStreamAddend;
    }
    return keys;
}

TEST(ScrambledFile, ScramblingZeroBytesGivesTheKeyStream) {
    ScrambledFile file;
    file.setSeed(0xC0FFEE42);
    // Permuting the bits of a zero byte gives zero again, so the output is the bare key.
    std::vector<std::uint8_t> zeros(300, 0);
    std::vector<std::uint8_t> out(zeros.size());
    file.scramble(zeros.data(), out.data(), zeros.size());
    EXPECT_EQ(out, referenceKeys(0xC0FFEE42, zeros.size()));
}

TEST(ScrambledFile, BitsArePermutedBeforeTheKey) {
    // Seed 0 gives key 0 for the first byte: only the permutation acts.
    ScrambledFile file;
    file.setSeed(0);
    for (int bit = 0; bit < 8; ++bit) {
        std::uint8_t plain = static_cast<std::uint8_t>(1u << bit);
        std::uint8_t out = 0;
        // Each bit needs the first key again; without the restart the second round would already
        // use another one.
        file.restart();
        file.scramble(&plain, &out, 1);
        EXPECT_EQ(out, 1u << kBitPermutation[bit]) << "bit " << bit;
    }
}

TEST(ScrambledFile, DescrambleUndoesScrambleFromTheSameSeed) {
    ScrambledFile file;
    file.setSeed(0x12345678);
    std::string plain = "The quick brown fox\r\n\x00\xff jumps";
    std::string hidden(plain.size(), '\0');
    std::string back(plain.size(), '\0');
    auto bytes = [](std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); };
    file.scramble(bytes(plain), bytes(hidden), plain.size());
    EXPECT_NE(hidden, plain);
    // Scrambling has moved the key stream on, so descrambling must begin again at the seed.
    file.restart();
    file.descramble(bytes(hidden), bytes(back), hidden.size());
    EXPECT_EQ(back, plain);
}

TEST(ScrambledFile, CopyToStopsAtTheCountOrTheEnd) {
    ScrambledFile source;
    std::string text(2500, 'x');
    source.write(text.data(), text.size());
    // The counts lie below, at and above 1024, and 9999 asks for more than the 2500 bytes there
    // are, in which case copyTo returns the 2500 it copied.
    for (std::uint64_t count : {0ull, 1ull, 1024ull, 2049ull, 2500ull, 9999ull}) {
        ScrambledFile destination;
        // Writing and each earlier copy leave the position further on, so every round starts again
        // from the beginning.
        source.seekToStart();
        EXPECT_EQ(source.copyTo(destination, count, false, false),
                  std::min<std::uint64_t>(count, 2500));
        EXPECT_EQ(destination.memoryContent().size(), std::min<std::uint64_t>(count, 2500));
    }
}

TEST(ScrambledFile, CopyToRestartsBothStreamsFromTheirSeeds) {
    std::string plain(3000, '\0');
    // The cast wraps at 256, and since 7 is odd, all 256 byte values occur before the pattern
    // repeats.
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(i * 7);
    ScrambledFile source;
    source.setSeed(99);
    source.writeScrambled(plain.data(), plain.size());
    // Reading some bytes first moves the stream; copyTo must start afresh.
    source.seekToStart();
    char skipped[10];
    source.readDescrambled(skipped, sizeof skipped);
    // This moves only the file position back. The key stream is still ten bytes ahead, which
    // copyTo has to put right.
    source.seekToStart();
    ScrambledFile destination;
    // The first flag has the source descrambled and the second leaves the destination unscrambled,
    // so the plain bytes must come out.
    source.copyTo(destination, plain.size(), true, false);
    EXPECT_EQ(destination.memoryContent(), plain);
}

} // namespace
