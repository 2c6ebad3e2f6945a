#pragma once
// The character and paragraph description that filters, formatted text
// blocks, the rich-text writers and print templates share. Lengths are in
// twips (1440 per inch). Formatting command lines ("@bold", "@tabs ...")
// change it; see formatting_commands.h.

#include <cstdint>
#include <vector>

enum TextStyleBits : uint16_t {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleStrikeOut = 8,
};

enum TextJustification : int16_t {
    kJustifyLeft = 0,
    kJustifyRight = 1,
    kJustifyCentre = 2,
    kJustifyFull = 3,
};

enum TabStopKind : int16_t {
    kTabLeft = 0,
    kTabRight = 1,
    kTabCentre = 2,
    kTabDecimal = 3,
};

enum TextParagraphFlags : uint32_t {
    kParagraphWrapTabs = 1,
};

struct TabStop {
    // From the column's left edge, or from its right edge when negative.
    int16_t position = 0;
    int16_t kind = kTabLeft;
};

struct VerticalRule {
    int16_t thickness = 0;
    // From the left edge, or from the right edge when negative.
    int16_t position = 0;
};

constexpr int kFaceNameSize = 32; // with its terminating NUL

struct TextStyle {
    uint16_t styleBits = 0;
    char faceName[kFaceNameSize] = {};
    // 0 marks a style that was never set.
    int16_t size = 0;
    uint8_t pitchAndFamily = 0;
    uint8_t charSet = 0;
    uint32_t textColor = 0; // COLORREF layout: red + green * 256 + blue * 65536
    int16_t firstIndent = 0;
    int16_t leftIndent = 0;
    // 0 or less: the height of the default style's font.
    int16_t lineHeight = 0;
    int16_t justification = kJustifyLeft;
    uint32_t paragraphFlags = 0;
    // 1 or less: one column.
    int16_t columns = 0;
    int16_t columnSpacing = 0;
    // 0: half an inch.
    int16_t defaultTab = 0;
    // Tenths of a degree: 0, 900, 1800 or 2700.
    int32_t angle = 0;
    std::vector<TabStop> tabStops;
    std::vector<VerticalRule> vlines;
    int16_t hlineThickness = 0;
    // 0: the column's width; negative: that length ending at the right edge.
    int16_t hlineLength = 0;
    // 0 plain, 1 broken before each left tab stop, 2 centred.
    int16_t hlineMode = 0;
    uint32_t backColor = 0;
    int16_t backOn = 0;
    // Room the next line needs: twips, or, when negative, that many lines.
    int16_t need = 0;
};

constexpr int16_t kDefaultTabTwips = 720;

// Copies every field and gives the destination its own tab stops and rules.
// 1 on success; 0 after "Insufficient memory.", the destination unchanged.
int copyTextStyle(TextStyle& destination, const TextStyle& source);

// Releases the tab stops and vertical rules.
void freeTextStyle(TextStyle& style);

// Sets the face name, cut to what the record holds.
void setFaceName(TextStyle& style, const char* face);
