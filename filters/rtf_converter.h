#pragma once
// Reading RTF into text with character runs and paragraphs, and writing that
// as plain text or HTML. Groups are kept on a stack of our own, so that the
// nesting an RTF text brings cannot overflow anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TextStyle;

enum RtfError : int {
    kRtfOk = 0,
    kRtfStackUnderflow = 1,
    kRtfStackOverflow = 2,
    kRtfUnmatchedBrace = 3,
    kRtfInvalidHex = 4,
    kRtfBadTable = 5,
    kRtfAssertion = 6,
    kRtfEndOfFile = 7,
    kRtfNoMemory = 8,
};

struct RtfCharFormat {
    uint8_t bold = 0;
    uint8_t underline = 0;
    uint8_t italic = 0;
    int font = 0;
    int size = 24; // half-points
    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfParaFormat {
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    uint8_t justification = 0; // 0 left, 1 right, 2 centre, 3 justified
    int spaceAfter = 0;
    int spaceBefore = 0;
    int keep = 0;
    // Position in twips in the low 24 bits, the kind (0 left, 1 centre,
    // 2 right, 3 decimal) in bits 24 to 27; at most 32.
    std::vector<int> tabs;
    bool operator==(const RtfParaFormat&) const = default;
};

class RtfConverter {
  public:
    // Reads the RTF text into the model: kRtfOk or the first error.
    int parseRtf(std::string_view rtf);

    // Reads plain text with "@" formatting lines: the lines change the format
    // of the text that follows and are dropped. The filter's style gives the
    // starting font, size, indents and tabs (none: 12-point Courier New).
    // Answers whether any formatting line was met.
    bool loadFormattedText(std::string_view text, const TextStyle* style);

    // The plain text (paragraphs end in CR LF, a line break is a CR).
    const std::string& text() const { return text_; }
    std::string takeText() { return std::move(text_); }
    std::string writeHtml() const;
    std::string writeRtf() const;

    struct Run {
        std::size_t position = 0;
        RtfCharFormat format;
    };
    struct Paragraph {
        std::size_t start = 0;
        RtfParaFormat format;
    };
    struct Font {
        std::string name;
        int number = 0;
    };
    const std::vector<Run>& runs() const { return runs_; }
    const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
    const std::vector<Font>& fonts() const { return fonts_; }

  private:
    enum Destination { kDestNormal = 0, kDestSkip = 1, kDestFontTable = 2, kDestFontName = 4 };
    enum InputState { kInputNormal = 0, kInputBinary = 1, kInputHex = 2 };
    struct SavedState {
        RtfCharFormat character;
        RtfParaFormat paragraph;
        int destination = kDestNormal;
        int input = kInputNormal;
    };

    int handleChar(unsigned char c);
    int readControlWord(std::string_view rtf, std::size_t& at);
    int applyKeyword(const std::string& keyword, bool hasParameter, long parameter);
    void recordParagraph();
    void endFontName();
    const RtfParaFormat& paragraphAt(std::size_t position) const;
    void recordRun();
    int fontNumberOf(const std::string& face);
    void setTabsFrom(const TextStyle& style);
    void applyFormattingLine(const std::string& line);

    RtfCharFormat character_;
    RtfParaFormat paragraph_;
    std::optional<RtfCharFormat> lastRun_;
    std::optional<RtfParaFormat> lastParagraph_;
    int destination_ = kDestNormal;
    int input_ = kInputNormal;
    bool skipUnknown_ = false;
    long binaryCount_ = 0;
    int hexValue_ = 0;
    int hexDigits_ = 0;
    int defaultFont_ = 0;
    std::size_t paragraphStart_ = 0;
    std::vector<SavedState> stack_;
    std::string text_;
    std::vector<Run> runs_;
    std::vector<Paragraph> paragraphs_;
    std::string fontName_;
    std::vector<Font> fonts_;
};

// The text of an RTF document, and the document as HTML; none when it does
// not read.
std::optional<std::string> rtfToText(const std::string& rtf);
std::optional<std::string> rtfToHtml(const std::string& rtf);
