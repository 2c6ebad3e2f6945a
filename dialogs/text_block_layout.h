#pragma once
// Laying out formatted text (paragraphs, blanks, tabs and "@" command lines)
// in the columns of a rectangle, measuring it and drawing it through a
// device. The window code's device is GDI; tests use a fixed-width one.

#include "textformat/text_style.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class TextBlockDevice {
  public:
    virtual ~TextBlockDevice() = default;
    virtual int pixelsPerInchX() const = 0;
    virtual int pixelsPerInchY() const = 0;
    // The font that text is measured and drawn in from now on.
    virtual void selectFont(const TextStyle& style) = 0;
    // The height of the selected font.
    virtual int fontHeight() = 0;
    virtual int textWidth(std::string_view text) = 0;
    // Drawing, in device coordinates after any turn.
    virtual void setTextColor(uint32_t colour) = 0;
    virtual void drawText(int x, int y, std::string_view text) = 0;
    virtual void fillRect(int left, int top, int right, int bottom, uint32_t colour) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2, int thickness) = 0;
};

struct TextBlockRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct TextBlockPoint {
    int x = 0;
    int y = 0;
};

// Lays out the text from its start in the rectangle and, with draw, draws
// it. keepStyle continues in *style (set from the default style when it was
// never set); without it *style starts as a copy of the default style. With
// continuation the first line starts at the left indent (the block goes on
// with a paragraph begun before). position gives the starting y and
// receives where the layout ended. The offset of the first character that
// was not laid out (the text's size when everything fitted), or nothing
// after "Zero column width".
std::optional<std::size_t> layoutTextBlock(TextBlockDevice& device, bool keepStyle,
                                           std::string_view text, const TextStyle& defaultStyle,
                                           bool continuation, bool draw, const TextBlockRect& rect,
                                           TextBlockPoint* position, TextStyle* style);
