/*
 * Turns a rich-edit control's contents into pages and paints them without asking the control to
 * format anything. The control streams out its RTF, which is parsed into a document; the
 * constructor then measures that document on the device and keeps the resulting pages. Drawing
 * reads only the kept document, pages and fonts, so the control is no longer needed after layout.
 * Measuring and drawing share one font cache, which keeps line breaks and painted widths in step.
 */
#include "printing/ui/rich_text_drawing.h"

#include <richedit.h>

#include <algorithm>
#include <utility>

namespace {

// Details of this size are far beyond any character's; a control holding
// more prints as plain text rather than hold its RTF several times over.
constexpr std::size_t kLargestRtf = 64u << 20;

// The control calls this once per chunk. A nonzero return stops the stream and shows up in
// dwError, so controlRtf then gives no text rather than a cut-off one. The size is checked before
// appending, so the string stays within 64 << 20 = 67,108,864 bytes.
DWORD CALLBACK appendRtf(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    auto& rtf = *reinterpret_cast<std::string*>(cookie);
    if (size < 0 || rtf.size() + static_cast<std::size_t>(size) > kLargestRtf)
        return 1;
    rtf.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    *done = size;
    return 0;
}

std::optional<std::string> controlRtf(HWND richEdit) {
    std::string rtf;
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf);
    stream.pfnCallback = appendRtf;
    SendMessageA(richEdit, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    if (stream.dwError != 0)
        return std::nullopt;
    // Wine's control ends the stream with a NUL, which would print as a box.
    while (!rtf.empty() && rtf.back() == '\0')
        rtf.pop_back();
    return rtf;
}

} // namespace

// Members are initialised in the order they are declared, so made_ takes its size from fonts_
// after the move; the parameter is empty by then.
RichTextFonts::RichTextFonts(std::vector<RichTextFont> fonts, int pixelsPerInchY)
    : fonts_(std::move(fonts)), pixelsPerInchY_(pixelsPerInchY), made_(fonts_.size()) {}

HFONT RichTextFonts::get(int index) {
    auto& handle = made_[static_cast<std::size_t>(index)];
    if (!handle) {
        const RichTextFont& font = fonts_[static_cast<std::size_t>(index)];
        // A half point is 1/144 inch: 24 of them at 600 pixels per inch give 24 * 600 / 144 = 100.
        // The minus sign asks for character height rather than cell height.
        handle.reset(CreateFontA(-MulDiv(font.halfPoints, pixelsPerInchY_, 144), 0, 0, 0,
                                 font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline,
                                 FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face.c_str()));
    }
    // The stock font is not stored in made_, so a later call tries to make the wanted font again.
    return handle ? handle.get() : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

namespace {

class DeviceMeasurer : public RichTextMeasurer {
  public:
    DeviceMeasurer(RichTextFonts& fonts, HDC dc) : fonts_(fonts), dc_(dc) {}

    RichTextFontMetrics fontMetrics(int font) override {
        SelectedObject selected(dc_, fonts_.get(font));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc_, &metrics);
        return {metrics.tmAscent, metrics.tmDescent};
    }

    RichTextExtent measure(int font, std::string_view text, int maxWidth) override {
        SelectedObject selected(dc_, fonts_.get(font));
        INT fitting = 0;
        SIZE size{};
        GetTextExtentExPointA(dc_, text.data(), static_cast<int>(text.size()), maxWidth, &fitting,
                              nullptr, &size);
        return {static_cast<std::size_t>(std::max(fitting, 0)), size.cx};
    }

  private:
    RichTextFonts& fonts_;
    HDC dc_;
};

} // namespace

std::optional<DrawnRichText> DrawnRichText::layOut(HWND richEdit, HDC dc, const RECT& area,
                                                   const std::string& defaultFace) {
    const std::optional<std::string> rtf = controlRtf(richEdit);
    if (!rtf)
        return std::nullopt;
    std::optional<RichTextDocument> document = readRichText(*rtf, defaultFace);
    if (!document)
        return std::nullopt;
    return DrawnRichText(std::move(*document), dc, area);
}

DrawnRichText::DrawnRichText(RichTextDocument document, HDC dc, const RECT& area)
    : document_(std::move(document)), area_(area),
      fonts_(document_.fonts, GetDeviceCaps(dc, LOGPIXELSY)) {
    DeviceMeasurer measurer(fonts_, dc);
    // Layout gets only the area's width and height; draw adds its left and top to each piece.
    const RichTextArea layoutArea{area.right - area.left, area.bottom - area.top,
                                  GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
    pages_ = layOutRichText(document_, measurer, layoutArea);
}

void DrawnRichText::draw(HDC dc, int page) {
    if (page < 1 || page > count())
        return;
    // Pieces of different sizes on a line share one baseline, so the y passed below is the
    // baseline and not the top.
    const UINT align = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const int mode = SetBkMode(dc, TRANSPARENT);
    const RichTextPage& shown = pages_[static_cast<std::size_t>(page - 1)];
    for (const RichTextLine& line : shown.lines)
        for (std::size_t at = line.firstPiece; at < line.firstPiece + line.pieceCount; ++at) {
            const RichTextPiece& piece = shown.pieces[at];
            SelectedObject selected(dc, fonts_.get(piece.font));
            ExtTextOutA(dc, area_.left + piece.x, area_.top + line.baseline, 0, nullptr,
                        document_.text.data() + piece.start, static_cast<UINT>(piece.length),
                        nullptr);
        }
    SetBkMode(dc, mode);
    SetTextAlign(dc, align);
}
