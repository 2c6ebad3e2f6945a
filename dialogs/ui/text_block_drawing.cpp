/*
 * Measures and draws formatted text blocks on a GDI device context. The layout works against an
 * abstract device, and the class here turns its requests into GDI calls. drawTextBlock wraps a
 * context in such a device for one layout, while makeGdiTextBlockDevice hands the device to the
 * caller. The context must outlive the device, whose destructor still selects a font into it.
 */
#include "dialogs/ui/text_block_drawing.h"

#include <cstring>

namespace {

class GdiTextBlockDevice : public TextBlockDevice {
  public:
    explicit GdiTextBlockDevice(HDC dc) : dc_(dc), savedFont_(GetCurrentObject(dc, OBJ_FONT)) {
        SetBkMode(dc_, TRANSPARENT);
    }
    ~GdiTextBlockDevice() override {
        // The original font goes back first, because a font must not be deleted while it is
        // selected into a context.
        SelectObject(dc_, savedFont_);
        if (font_)
            DeleteObject(font_);
    }
    GdiTextBlockDevice(const GdiTextBlockDevice&) = delete;
    GdiTextBlockDevice& operator=(const GdiTextBlockDevice&) = delete;

    int pixelsPerInchX() const override { return GetDeviceCaps(dc_, LOGPIXELSX); }
    int pixelsPerInchY() const override { return GetDeviceCaps(dc_, LOGPIXELSY); }

    void selectFont(const TextStyle& style) override {
        HFONT font = createTextStyleFont(dc_, style);
        // If no font can be made, the one selected before stays in use.
        if (!font)
            return;
        // The new font replaces the old one in the context before the old one is deleted.
        SelectObject(dc_, font);
        if (font_)
            DeleteObject(font_);
        font_ = font;
    }

    int fontHeight() override {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc_, &metrics);
        // The distance from line to line: the character height plus the gap the font asks for
        // between lines.
        return metrics.tmHeight + metrics.tmExternalLeading;
    }

    int textWidth(std::string_view text) override {
        SIZE size{};
        GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    void setTextColor(uint32_t colour) override { SetTextColor(dc_, colour); }

    void drawText(int x, int y, std::string_view text) override {
        TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
    }

    void fillRect(int left, int top, int right, int bottom, uint32_t colour) override {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT area{left, top, right, bottom};
        FillRect(dc_, &area, brush);
        DeleteObject(brush);
    }

    void drawLine(int x1, int y1, int x2, int y2, int thickness) override {
        // The line takes the current text colour, so a setTextColor call before it colours the
        // line too.
        HPEN pen = CreatePen(PS_SOLID, thickness, GetTextColor(dc_));
        HGDIOBJ previous = SelectObject(dc_, pen);
        MoveToEx(dc_, x1, y1, nullptr);
        LineTo(dc_, x2, y2);
        SelectObject(dc_, previous);
        DeleteObject(pen);
    }

  private:
    HDC dc_;
    HGDIOBJ savedFont_;
    HFONT font_ = nullptr; // owned
};

} // namespace

std::unique_ptr<TextBlockDevice> makeGdiTextBlockDevice(HDC dc) {
    return std::make_unique<GdiTextBlockDevice>(dc);
}

HFONT createTextStyleFont(HDC dc, const TextStyle& style) {
    LOGFONTA font{};
    // The size is in 1440ths of an inch: 240 at 96 pixels per inch gives 16. The minus sign asks
    // for that character height without the internal leading.
    font.lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * style.size / 1440);
    // GDI counts these angles in tenths of a degree, so 900 is a quarter turn.
    font.lfEscapement = style.angle;
    font.lfOrientation = style.angle;
    font.lfWeight = style.styleBits & kStyleBold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style.styleBits & kStyleItalic) != 0;
    font.lfUnderline = (style.styleBits & kStyleUnderline) != 0;
    font.lfStrikeOut = (style.styleBits & kStyleStrikeOut) != 0;
    font.lfCharSet = style.charSet;
    font.lfPitchAndFamily = style.pitchAndFamily;
    // The structure starts zeroed and the copy stops one byte short, so the name stays terminated
    // even when it is cut.
    std::strncpy(font.lfFaceName, style.faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

std::optional<std::size_t> drawTextBlock(HDC dc, bool keepStyle, std::string_view text,
                                         const TextStyle& defaultStyle, bool continuation,
                                         bool draw, const RECT& rect, POINT* position,
                                         TextStyle* style) {
    GdiTextBlockDevice device(dc);
    TextBlockPoint point{rect.left, rect.top};
    // A given position replaces the rectangle's corner as the start and receives the point the
    // layout leaves behind. Without one, the layout gets a null pointer.
    if (position)
        point = {position->x, position->y};
    const std::optional<std::size_t> stop = layoutTextBlock(
        device, keepStyle, text, defaultStyle, continuation, draw,
        {rect.left, rect.top, rect.right, rect.bottom}, position ? &point : nullptr, style);
    if (position)
        *position = {point.x, point.y};
    return stop;
}
