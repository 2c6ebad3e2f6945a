/*
 * Converts margins between twips and the text of the page-setup dialogs, with twipsPerUnit as the
 * one table of factors for both directions.
 */
#include "printing/margin_measure.h"

#include "core/text_compare.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kTwipsPerInch = 1440.0;

double twipsPerUnit(int unit) {
    switch (unit) {
    case kUnitCentimetres:
        return kTwipsPerInch / 2.54;
    case kUnitMillimetres:
        return kTwipsPerInch / 25.4;
    case kUnitPoints:
        return 20.0;
    default:
        // Inches, and also a unit not listed above.
        return kTwipsPerInch;
    }
}

// The unit a word after the number names, or -1.
int unitOfWord(const char* word) {
    static const struct {
        const char* word;
        int unit;
    } words[] = {{"in", kUnitInches},
                 {"\"", kUnitInches},
                 {"cm", kUnitCentimetres},
                 {"mm", kUnitMillimetres},
                 {"pt", kUnitPoints}};
    for (const auto& entry : words)
        if (equalTextNoCase(word, entry.word))
            return entry.unit;
    return -1;
}

} // namespace

int marginUnit(long measurePreference) {
    return measurePreference == 0 ? kUnitCentimetres : kUnitInches;
}

std::string formatMargin(int32_t twips, int unit) {
    return formatMeasurement(twips / twipsPerUnit(unit), unit);
}

bool parseMargin(const std::string& text, int unit, int16_t& twips) {
    double number = 0;
    char word[32] = "";
    // Blanks before the word are optional, so "2cm" and "2 cm" read alike. The width of 31 leaves
    // room for the terminator in word.
    const int read = std::sscanf(text.c_str(), "%lf %31s", &number, word);
    if (read < 1)
        return false;
    if (read == 2) {
        unit = unitOfWord(word);
        if (unit < 0)
            return false;
    }
    // "1.91cm" gives 1.91 * 1440 / 2.54 = 1082.8, stored as 1083 twips.
    const double value = std::round(number * twipsPerUnit(unit));
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (!(value >= INT16_MIN && value <= INT16_MAX))
        return false;
    twips = static_cast<int16_t>(value);
    return true;
}
