/*
 * Builds a one-line text for a font from its face, the size and style bits packed in one number,
 * and its colour.
 */
#include "dialogs/font_description.h"

#include "sheet/sheet_list_record.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

struct NamedColour {
    const char* name;
    uint32_t rgb; // red in the low byte, as Windows keeps colours
};

constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

constexpr NamedColour kNamedColours[] = {
    {"White", rgb(255, 255, 255)}, {"Aqua", rgb(0, 255, 255)},     {"Fuchsia", rgb(255, 0, 255)},
    {"Blue", rgb(0, 0, 255)},      {"Yellow", rgb(255, 255, 0)},   {"Lime", rgb(0, 255, 0)},
    {"Red", rgb(255, 0, 0)},       {"Silver", rgb(192, 192, 192)}, {"Gray", rgb(128, 128, 128)},
    {"Teal", rgb(0, 128, 128)},    {"Purple", rgb(128, 0, 128)},   {"Navy", rgb(0, 0, 128)},
    {"Olive", rgb(128, 128, 0)},   {"Green", rgb(0, 128, 0)},      {"Maroon", rgb(128, 0, 0)},
};

std::string describeColour(uint32_t colour) {
    for (const NamedColour& named : kNamedColours) {
        // The whole number is compared, so a colour with bits set above the three parts gets no
        // name; rgb(10, 20, 30), which is 0x1E140A, is given as "R: 10, G: 20, B: 30".
        if (named.rgb == colour)
            return named.name;
    }
    char parts[48];
    std::snprintf(parts, sizeof parts, "R: %u, G: %u, B: %u", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return parts;
}

} // namespace

std::string describeFont(const FontSpec& font) {
    // A face of "Arial" with 0x30A gives size 10 from the low byte, then Bold from 0x100 and
    // Italic from 0x200: "Arial 10, Bold, Italic".
    std::string text = font.face + " " + std::to_string(font.sizeAndStyle & kFontPointSizeMask);
    const std::pair<int, const char*> styles[] = {
        {kFontBold, ", Bold"},
        {kFontItalic, ", Italic"},
        {kFontUnderline, ", Underline"},
        {kFontStrikeOut, ", Strikeout"},
    };
    for (const auto& [bit, name] : styles) {
        if (font.sizeAndStyle & bit)
            text += name;
    }
    // Black is 0 and is left out; the table has no name for it.
    if (font.color != 0)
        text += ", " + describeColour(font.color);
    return text;
}
