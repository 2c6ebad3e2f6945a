/*
 * Checks the case-blind comparison, equality and hash of names against a plain byte loop, using
 * random and hand-picked names. The random tests build names from bytes near the edges of the
 * letter ranges and swap their case, so that equal names, near misses and names of different
 * length turn up. The generators have fixed seeds, so a failure comes back on the next run. The
 * last test measures how the hash fills a table.
 */
#include "core/folded_names.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The yardstick: the first differing byte decides, compared as unsigned so that 0x80 and above
// sort after ASCII. If one name is the start of the other, the shorter comes first.
int compareByteByByte(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const unsigned char ca = foldAsciiLetter(a[i]);
        const unsigned char cb = foldAsciiLetter(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Bytes around the letters' edges, where a word-wise fold can go wrong.
std::string randomName(std::mt19937& random) {
    // The list holds a zero byte, so names must be handled by length and not as C strings.
    static constexpr char kBytes[] = {'@',    'A',    'B',    'Y',    'Z',   '[',  '`',
                                      'a',    'z',    '{',    '_',    '0',   '\0', '\x7f',
                                      '\x80', '\xc1', '\xda', '\xe1', '\xff'};
    // Lengths run from 0 to 19: the empty name, partial words and up to two full words of eight
    // bytes.
    std::string name(random() % 20, ' ');
    for (char& c : name)
        c = kBytes[random() % sizeof kBytes];
    return name;
}

std::string swapCase(std::string name) {
    // Only letters may be flipped. Flipping '@' (0x40) too would give '`' (0x60), a different
    // name.
    for (char& c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            c = static_cast<char>(c ^ 0x20);
    return name;
}

} // namespace

TEST(FoldedNames, OrderAsByteByByteWithLettersFolded) {
    std::mt19937 random(11);
    for (int i = 0; i < 20000; ++i) {
        const std::string a = randomName(random);
        // Often a name that shares a start with the first, so that the
        // difference falls in every byte of a word.
        std::string b = random() % 2 ? swapCase(a) : randomName(random);
        // An empty name has no byte to replace, and the modulo would divide by zero. The appended
        // "A" gives a byte to take even when the random name is empty.
        if (!b.empty() && random() % 2)
            b[random() % b.size()] = randomName(random).append("A")[0];
        EXPECT_EQ(compareFoldedNames(a, b), compareByteByByte(a, b)) << a << " / " << b;
        EXPECT_EQ(equalFoldedNames(a, b), compareByteByByte(a, b) == 0) << a << " / " << b;
    }
}

TEST(FoldedNames, NamesThatMatchHashAlike) {
    std::mt19937 random(5);
    for (int i = 0; i < 5000; ++i) {
        const std::string name = randomName(random);
        EXPECT_EQ(hashFoldedName(name), hashFoldedName(swapCase(name))) << name;
    }
    // The length counts: a trailing zero byte makes another name, though it looks like padding.
    EXPECT_NE(hashFoldedName("ab"), hashFoldedName(std::string_view("ab\0", 3)));
}

TEST(FoldedNames, CompileTimeAndRunTimeAgree) {
    constexpr std::uint32_t kAtCompileTime = hashFoldedName("Strength_Bonus");
    const std::string atRunTime = "sTRENGTH_bONUS";
    EXPECT_EQ(hashFoldedName(atRunTime), kAtCompileTime);
    static_assert(compareFoldedNames("Level", "LEVEL") == 0);
    static_assert(compareFoldedNames("cost", "costs") < 0);
    // '[' is 0x5B, between 'Z' (0x5A) and 'a' (0x61). It sorts before both cases of the letter
    // only if letters fold to lower case.
    static_assert(compareFoldedNames("[", "a") < 0 && compareFoldedNames("[", "A") < 0);
}

TEST(FoldedNames, HashOfFoldedWordsIsTheNamesHash) {
    for (std::string_view name :
         {"", "a", "Cost", "VarName", "Strength_Bonus", "a_long_name_of_25_bytes__"}) {
        // Four words hold 32 bytes. The 25-byte name fills three and puts its last byte in the
        // fourth; the empty name fills none.
        std::uint64_t words[4] = {};
        for (std::size_t at = 0; at < name.size(); at += 8)
            words[at / 8] = foldedWord(name, at);
        EXPECT_EQ(hashFoldedWords(words, name.size()), hashFoldedName(name)) << name;
    }
}

// Tables pick slots by the hash's low bits and probe on from there: names
// that differ only in a number must not crowd into runs of slots.
TEST(FoldedNames, SimilarNamesSpreadOverTheSlots) {
    for (const std::string prefix : {"t", "Var", "Strength_Bonus_"}) {
        constexpr std::size_t kSlots = 1 << 15;
        std::vector<bool> taken(kSlots);
        std::size_t probes = 0;
        for (int i = 1; i <= 20000; ++i) {
            // The mask works as a modulo because the slot count is a power of two.
            std::size_t at = hashFoldedName(prefix + std::to_string(i)) & (kSlots - 1);
            for (; taken[at]; at = (at + 1) & (kSlots - 1))
                ++probes;
            taken[at] = true;
        }
        // 20000 names fill 61% of 32768 slots, so a free slot is always found. The limit allows
        // fewer than two extra steps per name on average.
        EXPECT_LT(probes, 40000u) << prefix;
    }
}
