/*
 * Converts between measurements typed as text and the twips, 1440 to the inch, that a TextStyle
 * stores, and edits the style's ordered tab stops. Typed lengths take one path:
 * readTwipsMeasurement parses, converts and checks the range, measurementRefusal turns the outcome
 * into a message, and takeTextProperties stops at the first message that is not empty. No state is
 * kept between calls; results go to the caller's style or output parameter.
 */
#include "dialogs/text_properties.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr double kTwipsInInch = 1440.0;
// The longest text read from a field.
constexpr std::size_t kMaxMeasureText = 255;

// Continues the header's numbering, so it passes through the same int unit and switch as the shown
// units.
constexpr int kMeasureMillimetres = 3; // typed only, never shown

// A factor by which typed numbers are multiplied and stored twips divided: one centimetre is about
// 566.93 twips. A unit not listed counts as inches.
double twipsInMeasureUnit(int unit) {
    switch (unit) {
    case kMeasureCentimetres:
        return kTwipsInInch / 2.54;
    case kMeasurePoints:
        return 20.0;
    case kMeasureMillimetres:
        return kTwipsInInch / 25.4;
    default:
        return kTwipsInInch;
    }
}

const char* measureUnitName(int unit) {
    switch (unit) {
    case kMeasureCentimetres:
        return "cm";
    case kMeasureInches:
        return "in";
    case kMeasurePoints:
        return "pt";
    default:
        return "";
    }
}

// The unit a word after the number names, or -1.
int measureUnitOfWord(const char* word) {
    static const struct {
        const char* word;
        int unit;
    } words[] = {{"cm", kMeasureCentimetres},
                 {"in", kMeasureInches},
                 {"\"", kMeasureInches},
                 {"pt", kMeasurePoints},
                 {"mm", kMeasureMillimetres}};
    // The comparison is exact, so "CM" or "inch" finds no entry.
    for (const auto& entry : words)
        if (std::strcmp(word, entry.word) == 0)
            return entry.unit;
    return -1;
}

// An unsigned whole number of at least 1 that a 16-bit count holds.
bool readColumnCount(const std::string& text, int16_t& count) {
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    // Five digits cap the value at 99999, so the sum cannot overflow before the range test.
    // Leading zeros count too: "000001" is refused.
    if (digits.empty() || digits.size() > 5)
        return false;
    long value = 0;
    for (char c : digits) {
        // The cast matters because isdigit is undefined for a negative char. A sign fails here as
        // well.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > INT16_MAX)
        return false;
    count = static_cast<int16_t>(value);
    return true;
}

// Reads a measurement field; a refusal's message, or empty.
std::string readMeasureField(const std::string& text, int unit, int16_t& twips) {
    return measurementRefusal(readTwipsMeasurement(text, unit, twips), text);
}

} // namespace

int textMeasureUnit(long measurePreference) {
    return measurePreference == 0 ? kMeasureCentimetres : kMeasureInches;
}

// With inches, 1440 twips print as "1.00" and trim to "1in", and 720 give "0.5in". Two decimals
// lose detail: 5 twips show as "0in" and would read back as 0.
std::string formatTwipsMeasurement(int unit, int twips) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%4.2f", twips / twipsInMeasureUnit(unit));
    std::string text = buffer;
    // Trimming needs a point, since otherwise it could eat the zeros of a whole number such as
    // 100.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text + measureUnitName(unit);
}

MeasurementRead readTwipsMeasurement(const std::string& text, int unit, int16_t& twips) {
    // The cut matches the 255 in the scan format and leaves room in word for the terminator.
    const std::string field = text.substr(0, kMaxMeasureText);
    double number = 0;
    char word[kMaxMeasureText + 1] = "";
    const int read = std::sscanf(field.c_str(), "%lf %255s", &number, word);
    // Covers both 0, when no number starts the text, and EOF, when the text is empty or blank.
    if (read < 1)
        return MeasurementRead::unrecognizable;
    // A typed unit overrides the one passed in. Text after the first word is ignored, so "1 in x"
    // reads as one inch.
    if (read == 2) {
        unit = measureUnitOfWord(word);
        if (unit < 0)
            return MeasurementRead::invalidUnit;
    }
    // The range test that follows is written as a negated "inside" check because comparisons with
    // NaN are false, which makes NaN fail it. It must come before the cast, as converting an
    // out-of-range double is undefined.
    const double exact = number * twipsInMeasureUnit(unit);
    // Beyond what a length holds (infinity and NaN included) it is no length.
    if (!(exact > INT16_MIN - 1.0 && exact < INT16_MAX + 1.0))
        return MeasurementRead::invalidUnit;
    // Points are cut, the others rounded half up (negative ones too).
    const double value = unit == kMeasurePoints ? std::trunc(exact) : std::floor(exact + 0.5);
    // Rounding can still leave the range: 32767.6 passes the first test, becomes 32768 and is
    // refused here, while as points it is cut to 32767.
    if (value < INT16_MIN || value >= INT16_MAX + 1.0)
        return MeasurementRead::invalidUnit;
    // Written on success alone, so a refusal leaves the caller's value as it was.
    twips = static_cast<int16_t>(value);
    return MeasurementRead::ok;
}

std::string measurementRefusal(MeasurementRead read, const std::string& text) {
    switch (read) {
    case MeasurementRead::unrecognizable:
        return "Unrecognizable measurement";
    case MeasurementRead::invalidUnit:
        return "Invalid measurement: " + text.substr(0, kMaxMeasureText);
    default:
        return {};
    }
}

std::size_t setTabStop(TextStyle& style, int16_t position, int16_t kind) {
    auto& stops = style.tabStops;
    // The binary search relies on the stops being in ascending order, which inserting at its
    // result preserves: 1000 goes between 720 and 1440, at index 1.
    auto at = std::lower_bound(stops.begin(), stops.end(), position,
                               [](const TabStop& stop, int16_t p) { return stop.position < p; });
    if (at != stops.end() && at->position == position) {
        at->kind = kind;
    } else {
        // Inserting may invalidate the old iterator, so the returned one is used for the index.
        at = stops.insert(at, TabStop{position, kind});
    }
    return static_cast<std::size_t>(at - stops.begin());
}

int clearTabStop(TextStyle& style, std::size_t index) {
    auto& stops = style.tabStops;
    // An index past the end removes nothing, yet the last stop is still returned for selection.
    if (index < stops.size())
        stops.erase(stops.begin() + static_cast<std::ptrdiff_t>(index));
    // Must precede the subtraction below, since size() - 1 wraps around on an empty list.
    if (stops.empty())
        return -1;
    return static_cast<int>(std::min(index, stops.size() - 1));
}

std::string takeTextProperties(const TextPropertiesFields& fields, int unit, TextStyle& style) {
    int16_t columns = 0;
    if (!readColumnCount(fields.columns, columns))
        return "Number of columns must be non-negative integer value";
    int16_t spacing = 0;
    if (std::string refusal = readMeasureField(fields.columnSpacing, unit, spacing);
        !refusal.empty())
        return refusal;
    if (spacing < 0)
        return "Column spacing must be greater than 0";
    // Columns and spacing are stored together once both are accepted, so refusing either leaves
    // the style untouched. Later refusals leave it partly changed; a caller wanting all or nothing
    // must pass a copy.
    style.columns = columns;
    style.columnSpacing = spacing;
    style.paragraphFlags = fields.wrapTabs ? (style.paragraphFlags | kParagraphWrapTabs)
                                           : (style.paragraphFlags & ~kParagraphWrapTabs);
    style.justification = fields.justification;
    // Stays 0 for "Auto", which is matched exactly; other spellings are read as measurements and
    // refused.
    int16_t lineHeight = 0;
    if (fields.lineHeight != "Auto") {
        if (std::string refusal = readMeasureField(fields.lineHeight, unit, lineHeight);
            !refusal.empty())
            return refusal;
    }
    style.lineHeight = lineHeight;
    int16_t indent = 0;
    if (std::string refusal = readMeasureField(fields.leftIndent, unit, indent); !refusal.empty())
        return refusal;
    if (indent < 0)
        return "Left indent must be zero or greater.";
    style.leftIndent = indent;
    if (std::string refusal = readMeasureField(fields.firstIndent, unit, indent); !refusal.empty())
        return refusal;
    if (indent < 0)
        return "First indent must be zero or greater.";
    style.firstIndent = indent;
    // Quarter turns become tenths of a degree: 1 gives 900.
    style.angle = fields.orientation * 900;
    int16_t defaultTab = 0;
    if (std::string refusal = readMeasureField(fields.defaultTab, unit, defaultTab);
        !refusal.empty())
        return refusal;
    style.defaultTab = defaultTab;
    return {};
}
