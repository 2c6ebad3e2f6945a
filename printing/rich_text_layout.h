#pragma once
// Rich text laid out by the program itself, for devices whose rich-edit
// control cannot format ranges: an RTF text read into runs of one font,
// broken into lines at spaces (a word wider than the line at a character)
// and the lines into pages. The device measures through a small interface,
// so that the layout is the same code on a printer, on the screen and in a
// test. Lengths are in the device's units unless named twips.

#include "filters/rtf_converter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RichTextFont {
    std::string face;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const RichTextFont&) const = default;
};

// The text with its fonts and paragraphs. A paragraph ends in CR LF; a CR
// or LF alone breaks a line. Each run reaches to the next one's start.
struct RichTextDocument {
    struct Run {
        std::size_t start = 0;
        int font = 0; // into fonts
    };
    struct Paragraph {
        std::size_t start = 0;
        RtfParaFormat format;
    };
    std::string text;
    std::vector<RichTextFont> fonts; // each once; never empty
    std::vector<Run> runs;           // ascending, the first at 0
    std::vector<Paragraph> paragraphs;
};

// The document an RTF text holds; a font without a face gets defaultFace.
// None when the RTF does not read.
std::optional<RichTextDocument> readRichText(std::string_view rtf, const std::string& defaultFace);

struct RichTextFontMetrics {
    int ascent = 0;
    int descent = 0;
};

struct RichTextExtent {
    std::size_t fitting = 0; // how many characters end within the width
    int width = 0;           // of the whole text
};

class RichTextMeasurer {
  public:
    virtual ~RichTextMeasurer() = default;
    // Fonts are the document's, by their index.
    virtual RichTextFontMetrics fontMetrics(int font) = 0;
    virtual RichTextExtent measure(int font, std::string_view text, int maxWidth) = 0;
};

// The area the text fills, and the device's resolution that turns the
// paragraphs' twips into its units.
struct RichTextArea {
    int width = 0;
    int height = 0;
    int pixelsPerInchX = 1440;
    int pixelsPerInchY = 1440;
};

// A stretch of one font drawn from x (from the area's left edge).
struct RichTextPiece {
    std::size_t start = 0;
    std::size_t length = 0;
    int font = 0;
    int x = 0;
};

struct RichTextLine {
    int baseline = 0; // from the page's top
    std::size_t firstPiece = 0;
    std::size_t pieceCount = 0;
};

// The lines keep their pieces in the page's one list, in order.
struct RichTextPage {
    std::vector<RichTextLine> lines;
    std::vector<RichTextPiece> pieces;
};

// The document's pages: at least one, and a line taller than the area still
// takes a page of its own. Linear in the text's length.
std::vector<RichTextPage> layOutRichText(const RichTextDocument& document,
                                         RichTextMeasurer& measurer, const RichTextArea& area);
