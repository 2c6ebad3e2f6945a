#include "core/text_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct OrderCase {
    const char* a;
    const char* b;
    int expected; // the sign lstrcmpiA gives
};

// Windows-1252 bytes are written as octal escapes, which end after three
// digits.
const OrderCase kOrderCases[] = {
    {"abc", "ABC", 0},
    {"a", "B", -1},
    {"Zebra", "apple", 1},
    {"e", "\351", -1},             // e, é
    {"\351", "f", -1},             // é, f
    {"\351a", "eb", -1},           // a letter outweighs an accent
    {"r\351sum\351", "RESUME", 1}, // résumé
    {"\351e", "e\351", 1},         // the first accent decides
    {"\340", "\341", 1},           // à, á
    {"\311a", "eB", -1},           // an accent outweighs case
    {"\346", "ae", 0},             // æ
    {"\306on", "aeon", 0},         // Æon
    {"\346", "af", -1},            // æ
    {"Stra\337e", "STRASSE", 0},   // Straße
    {"\234uvre", "OEUVRE", 0},     // œuvre
    {"\336orn", "thorn", 0},       // Þorn
    {"\361", "n", 1},              // ñ
    {"\321andu", "nz", -1},        // Ñandu
    {"\377", "y", 1},              // ÿ
    {"\237", "\377", 0},           // Ÿ, ÿ
    {"\212", "\232", 0},           // Š, š
    {"\360", "d", 1},              // ð
    {"\360", "e", -1},             // ð
    {"\370", "o", 1},              // ø
    {"\370", "p", -1},             // ø
    {"2", "\262", -1},             // ²
    {"a", "\252", -1},             // ª
    {"co-op", "coop", 1},          // a hyphen counts last
    {"co-op", "coops", -1},        // after every letter
    {"-ab", "a-b", 1},             // an earlier hyphen sorts later
    {"a-b", "ab-", 1},
    {"a'b", "a-b", -1},       // apostrophe before hyphen
    {"\226", "-", 1},         // en dash
    {"a\226b", "a\227b", -1}, // en dash, em dash
    {"a\001b", "ab", 1},      // control characters count last
    {"ab", "a\255b", 0},      // a soft hyphen counts never
    {"", "\255", 0},
    {"", "a", -1},
    {"", "-", -1},
    {"a b", "ab", -1},     // a blank is punctuation
    {"a b", "a\240b", -1}, // no-break space
    {"a\tb", "a b", 1},
    {"^", "\210", 0}, // circumflex accent, modifier letter
    {"\200", "$", 1}, // €
    {"!", "0", -1},   // punctuation before digits
    {"9", "a", -1},   // digits before letters
    {"10", "9", -1},  // digits are not numbers
    {"Item 2", "Item 10", 1},
    {"_", "a", -1},
    {"z", "{", 1},
    {"abc-", "ABD", -1}, // decided before the hyphen
    {"Ab", "aBc", -1},
    {"ab", "ab\255", 0},
    {"ab", "ab-", -1},
    {"item\351", "ITEME", 1},
    // Texts that share a long start, as the names of a sorted list do.
    {"Sword of the Ancients 12", "Sword of the Ancients 13", -1},
    {"Sword of the Ancients-1", "Sword of the Ancients1", 1},
    {"Long shared name \351x", "Long shared name ey", -1},
    {"Long shared name \351x", "Long shared name \351y", -1},
    {"Long shared name \351", "Long shared name E", 1},
    {"Long shared name", "long shared NAME", 0},
    {"Long shared name", "Long shared name\255", 0},
    {"Long shared name", "Long shared names", -1},
};

std::string describe(const char* text) {
    std::string out;
    for (const unsigned char c : std::string(text)) {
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

} // namespace

TEST(TextCompare, OrdersAndMatchesLikeTheSystem) {
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE("\"" + describe(c.a) + "\" vs \"" + describe(c.b) + "\"");
        EXPECT_EQ(compareTextNoCase(c.a, c.b), c.expected);
        EXPECT_EQ(compareTextNoCase(c.b, c.a), -c.expected);
        EXPECT_EQ(compareTextNoCase(std::string(c.a), std::string(c.b)), c.expected);
        EXPECT_EQ(equalTextNoCase(c.a, c.b), c.expected == 0);
        if (c.expected == 0) {
            EXPECT_EQ(hashTextNoCase(c.a), hashTextNoCase(c.b));
        }
    }
}

TEST(TextCompare, NullSortsFirstAndTextEndsAtNul) {
    EXPECT_EQ(compareTextNoCase(nullptr, ""), -1);
    EXPECT_EQ(compareTextNoCase("", nullptr), 1);
    EXPECT_EQ(compareTextNoCase(static_cast<const char*>(nullptr), nullptr), 0);

    const std::string withNul("ab\0z", 4);
    EXPECT_EQ(compareTextNoCase(withNul, "AB"), 0);
    EXPECT_TRUE(equalTextNoCase(withNul, std::string("ab\0y", 4)));
    EXPECT_EQ(hashTextNoCase(withNul), hashTextNoCase("ab"));
    const std::string longWithNul("Long shared name\0x", 18);
    EXPECT_EQ(compareTextNoCase(longWithNul, std::string("Long shared name\0y", 18)), 0);
    EXPECT_EQ(compareTextNoCase(longWithNul, "Long shared name"), 0);
    EXPECT_EQ(compareTextNoCase(longWithNul, "Long shared namf"), -1);
}

// Long texts are compared eight bytes at a time: where they part, or where
// a NUL ends them, must count at every byte of a word.
TEST(TextCompare, LongTextsPartAtAnyByte) {
    const std::string base = "Long shared name of an item";
    for (std::size_t at = 0; at < base.size(); ++at) {
        std::string a = base, b = base;
        a[at] = 'a';
        b[at] = 'B';
        EXPECT_EQ(compareTextNoCase(a, b), -1) << at;
        EXPECT_EQ(compareTextNoCase(b, a), 1) << at;
        const std::string start = base.substr(0, at);
        EXPECT_EQ(compareTextNoCase(start + '\0' + "x", start + '\0' + "y"), 0) << at;
        EXPECT_EQ(compareTextNoCase(start, base), -1) << at;
    }
}

// Every text of up to two characters, sorted: neighbours must be in order
// both ways round, and neighbours found equal must hash alike.
TEST(TextCompare, IsConsistentOverAllShortTexts) {
    std::vector<std::string> texts{""};
    for (int first = 1; first < 256; ++first) {
        texts.emplace_back(1, static_cast<char>(first));
        for (int second = 1; second < 256; ++second)
            texts.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    });
    int mismatches = 0;
    for (std::size_t i = 0; i + 1 < texts.size() && mismatches < 10; ++i) {
        const int forward = compareTextNoCase(texts[i], texts[i + 1]);
        const int backward = compareTextNoCase(texts[i + 1], texts[i]);
        const bool hashesAgree =
            forward != 0 || hashTextNoCase(texts[i]) == hashTextNoCase(texts[i + 1]);
        if (forward > 0 || backward != -forward || !hashesAgree) {
            ADD_FAILURE() << describe(texts[i].c_str()) << " / " << describe(texts[i + 1].c_str());
            ++mismatches;
        }
    }
}

// Texts long enough to fill the prefix, of letters that expand, accents,
// case and characters that count only by position: sorted, their prefixes
// never go down.
TEST(TextCompare, PrimaryPrefixesOrderAsTheTexts) {
    const std::string alphabet = "aAbB\346\306\337\351\311e-'0 ";
    std::mt19937 random(3);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 18, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    });
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        if (primaryPrefixOf(texts[i]) > primaryPrefixOf(texts[i + 1])) {
            ADD_FAILURE() << describe(texts[i].c_str()) << " / " << describe(texts[i + 1].c_str());
            break;
        }
    }
}

// A hyphen weighs nothing before the last level, so a leading one leaves a
// text's prefix as it is: texts of bare characters pack their weights
// straight from the bytes, and the same texts behind a hyphen go through
// every character's weights, as texts with marks do.
TEST(TextCompare, BareTextsPackAsTheyReadElementByElement) {
    const std::string alphabet = "aAzZ09 ~";
    std::mt19937 random(4);
    for (int i = 0; i < 2000; ++i) {
        std::string text(random() % 16, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        EXPECT_EQ(primaryPrefixOf(text), primaryPrefixOf("-" + text)) << describe(text.c_str());
    }
}

TEST(TextCompare, KeysAHashMapByName) {
    std::unordered_map<std::string, int, TextNoCaseHash, TextNoCaseEqual> values;
    values["Stra\337e"] = 1;
    values["Caf\351"] = 2;
    values["co-op"] = 3;

    EXPECT_EQ(values.count("STRASSE"), 1u);
    EXPECT_EQ(values.count("CAF\311"), 1u); // CAFÉ
    EXPECT_EQ(values.count("cafe"), 0u);
    EXPECT_EQ(values.count("coop"), 0u);
    values["strasse"] = 4;
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(values.find("Stra\337e")->second, 4);
}
