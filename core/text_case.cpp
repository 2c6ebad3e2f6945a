/*
 * Changes the case of Windows-1252 text byte by byte, so a text keeps its length. Both character
 * functions shift the regular letter ranges by 0x20 and then search kOddPairs for the letters
 * whose partner lies elsewhere. The text functions apply them in place.
 */
#include "core/text_case.h"

#include "core/setting_names.h"
#include "core/text_trim.h"

#include <algorithm>

namespace {

// The pairs of 0x80-0x9F and 0xFF: upper, lower.
constexpr unsigned char kOddPairs[][2] = {{0x8a, 0x9a}, {0x8c, 0x9c}, {0x8e, 0x9e}, {0x9f, 0xff}};

// A letter of the code page (accented ones included), not a digit.
bool isLocaleLetter(char c) {
    return isLocaleAlphaNumeric(c) && !(c >= '0' && c <= '9');
}

} // namespace

char lowerLocaleChar(char c) {
    // Where char is signed, accented letters are negative and would miss the ranges below.
    auto u = static_cast<unsigned char>(c);
    // 0xc9 (É) becomes 0xe9 (é); 0xd7 (×) lies among the letters but is none.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xc0 && u <= 0xde && u != 0xd7))
        return static_cast<char>(u + 0x20);
    for (const auto& pair : kOddPairs)
        if (u == pair[0])
            return static_cast<char>(pair[1]);
    return c;
}

char upperLocaleChar(char c) {
    auto u = static_cast<unsigned char>(c);
    // 0xff (ÿ) stays out of the range: less 0x20 it would become 0xdf (ß), while its partner is
    // 0x9f.
    if ((u >= 'a' && u <= 'z') || (u >= 0xe0 && u <= 0xfe && u != 0xf7))
        return static_cast<char>(u - 0x20);
    for (const auto& pair : kOddPairs)
        if (u == pair[1])
            return static_cast<char>(pair[0]);
    return c;
}

void lowerLocaleText(std::string& text) {
    std::ranges::transform(text, text.begin(), lowerLocaleChar);
}

void upperLocaleText(std::string& text) {
    std::ranges::transform(text, text.begin(), upperLocaleChar);
}

void capitaliseWords(std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isLocaleLetter(text[i]))
            ++i;
        if (i == text.size())
            break;
        text[i] = upperLocaleChar(text[i]);
        // Going on to white space, not just to the next non-letter, makes "o'neil" into "O'neil".
        while (i < text.size() && !isBlank(text[i]))
            ++i;
    }
}
