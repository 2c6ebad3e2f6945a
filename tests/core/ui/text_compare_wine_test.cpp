// The portable comparison against the system's own lstrcmpiA.
#include "core/text_compare.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// lstrcmpiA promises only the sign of its result, so it is reduced to -1, 0 or 1. Agreement
// compares it for equality, which holds compareTextNoCase to exactly these three values.
int systemSign(const std::string& a, const std::string& b) {
    const int result = lstrcmpiA(a.c_str(), b.c_str());
    return (result > 0) - (result < 0);
}

// Keeps failure reports readable in plain ASCII: byte 0xE9 becomes \xe9, from digits[14] and
// digits[9]. Reading the bytes as unsigned matters, because a negative char would index before the
// digits.
std::string describe(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Stops after a few reports: one fault in a table shows up in many pairs.
class Agreement {
  public:
    void check(const std::string& a, const std::string& b) {
        const int ours = compareTextNoCase(a, b);
        const int system = systemSign(a, b);
        // The count rises only on a disagreement, as the right side is not evaluated otherwise.
        // The first ten are reported, which already fails the test; later ones are only counted.
        // Each test has its own Agreement and so its own ten.
        if (ours != system && failures_++ < 10)
            ADD_FAILURE() << '"' << describe(a) << "\" vs \"" << describe(b) << "\": " << ours
                          << ", system " << system;
    }

  private:
    int failures_ = 0;
};

// Windows-1252 bytes as octal escapes, which end after three digits.
const char* const kWords[] = {
    "apple",
    "Apple",
    "APPLE",
    "\304pfel",
    "apfel",
    "r\351sum\351",
    "resume",
    "Resume",
    "r\350sum\351",
    "co-op",
    "coop",
    "co op",
    "co\366p",
    "it's",
    "its",
    "Its",
    "na\357ve",
    "naive",
    "Stra\337e",
    "strasse",
    "STRASSE",
    "\234uvre",
    "oeuvre",
    "\214uvre",
    "\306r\370",
    "aero",
    "encyclop\346dia",
    "Encyclopaedia",
    "\336\363rr",
    "thorr",
    "fa\347ade",
    "facade",
    "Item 2",
    "Item 10",
    "Item10",
    "item_2",
    "2nd",
    "\262nd",
    "1/2",
    "\275",
    "10%",
    "$5",
    "\2005",
    "\2435",
    "x-ray",
    "xray",
    "X\226Ray",
    "X\227ray",
    "d\351j\340 vu",
    "deja-vu",
    "Zo\353",
    "zoe",
    "\377es",
    "yes",
    "\321ame",
    "name",
    "se\361or",
    "senor",
    "\330rsted",
    "orsted",
    "\374ber",
    "uber",
    "Ub\353r",
    "a\001b",
    "ab",
    "a\255b",
    "",
    "\255",
    "-",
    "'",
    "a\240b",
    "a\tb",
    "MAX",
    "max(",
    "max_",
    "[max]",
    "@max",
    "`max",
};

} // namespace

// Both loops run over the whole list, so each pair is checked in both directions and each word
// against itself. That covers antisymmetry and equality as well as order.
TEST(TextCompareWine, AgreesWithSystemOnWords) {
    Agreement agreement;
    for (const char* a : kWords)
        for (const char* b : kWords)
            agreement.check(a, b);
}

TEST(TextCompareWine, AgreesWithSystemOnAllPairsOfCharacters) {
    Agreement agreement;
    // Zero is left out because it would end the C string given to lstrcmpiA. The remaining 255
    // values make 65,025 ordered pairs.
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b)
            agreement.check(std::string(1, static_cast<char>(a)),
                            std::string(1, static_cast<char>(b)));
}

// Sorted by our comparison, every neighbour agrees with the system: since the
// system's order is transitive, the two orders of these texts are then one.
TEST(TextCompareWine, AgreesWithSystemOnTheOrderOfAllTwoCharacterTexts) {
    // All 255 * 255 = 65,025 texts of two characters. Checking every pair would take over four
    // billion comparisons; sorting first leaves 65,024 neighbours.
    std::vector<std::string> texts;
    for (int first = 1; first < 256; ++first)
        for (int second = 1; second < 256; ++second)
            texts.push_back({static_cast<char>(first), static_cast<char>(second)});
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        // Texts that compare equal must give false here, since std::sort requires a strict
        // ordering. They end up next to each other, where the check expects the system to call
        // them equal too.
        return compareTextNoCase(a, b) < 0;
    });
    Agreement agreement;
    // Written as i + 1 < size, not i < size - 1, which would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        agreement.check(texts[i], texts[i + 1]);
}

// Longer texts where the levels combine: letters, accents, ligatures,
// hyphens and control characters at every place, often differing in one.
TEST(TextCompareWine, AgreesWithSystemOnRandomTexts) {
    const std::string pool = "aAeEsSoOtT019 .-'_\351\311\350\346\306\234\214\337\336\376"
                             "\255\226\227\001\177\262\252\240";
    // The seed is fixed, so every run draws the same texts and a failure can be repeated.
    std::mt19937 random(20261214);
    const auto randomText = [&](std::size_t length) {
        std::string text;
        // About one character in four is any byte from 1 to 255, never zero; the others come from
        // the pool, whose characters are the ones likely to interact.
        for (std::size_t i = 0; i < length; ++i)
            text += random() % 4 == 0 ? static_cast<char>(1 + random() % 255)
                                      : pool[random() % pool.size()];
        return text;
    };
    Agreement agreement;
    for (int i = 0; i < 20000; ++i) {
        const std::string a = randomText(random() % 8);
        std::string b = randomText(random() % 8);
        // Lengths run from 0 to 7. Two unrelated texts mostly differ at the first character, so on
        // even rounds b becomes a copy of a with one place redrawn, which moves the deciding
        // difference anywhere in the text. The redrawn character may be the same one, and then the
        // two must compare equal.
        if (i % 2 == 0 && !a.empty()) {
            b = a;
            b[random() % b.size()] = pool[random() % pool.size()];
        }
        agreement.check(a, b);
    }
}
