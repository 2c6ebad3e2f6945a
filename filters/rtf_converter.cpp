/*
 * Converts between RTF, plain text, HTML and text with "@" formatting lines. Both readers,
 * parseRtf and loadFormattedText, fill the same model: one string of text, a list of character
 * runs and a list of paragraph formats, both keyed by position in that string, and a font list.
 * writeHtml and writeRtf walk the runs and look up the paragraph format at each paragraph start.
 * In the text, CR LF ends a paragraph and a lone CR is a line break within one. A reader must run
 * before a writer, and a converter is meant to be filled once.
 */
#include "filters/rtf_converter.h"

#include "core/text_compare.h"
#include "textformat/formatting_commands.h"
#include "textformat/text_style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <unordered_map>

namespace {

// Control words and parameters have room for this many characters; the rest
// is read and dropped.
constexpr std::size_t kMaxKeyword = 31;

// Tells applyKeyword how to read the index of a table entry: a character to emit, a destination, a
// Property or a Special.
enum class KeywordKind { kChar, kDestination, kProperty, kSpecial };

// Several words can share one property and differ in their table value, as the four alignment
// words do. Values that the switch in applyKeyword does not name are accepted and ignored.
enum Property {
    kPropFont,
    kPropFontSize,
    kPropBold,
    kPropItalic,
    kPropUnderline,
    kPropLeftIndent,
    kPropRightIndent,
    kPropFirstIndent,
    kPropColumns,
    kPropPageNumberX,
    kPropPageNumberY,
    kPropPaperWidth,
    kPropPaperHeight,
    kPropMarginLeft,
    kPropMarginRight,
    kPropMarginTop,
    kPropMarginBottom,
    kPropPageStart,
    kPropSectionBreak,
    kPropPageNumberFormat,
    kPropFacingPages,
    kPropLandscape,
    kPropJustification,
    kPropResetParagraph,
    kPropResetCharacter,
    kPropResetSection,
    kPropParagraph,
    kPropDefaultFont,
    kPropSpaceAfter,
    kPropSpaceBefore,
    kPropKeep,
};

enum Special { kSpecialBinary, kSpecialHex, kSpecialSkipUnknown };

// One row of the table. With useDefault set, defaultValue wins even over a number written in the
// document, so the word itself carries the value; otherwise it fills in for a missing number.
struct Keyword {
    const char* word;
    int defaultValue;
    bool useDefault;
    KeywordKind kind;
    // For a destination, 2 is the font table and 1 is a group whose content is skipped.
    int index;
};

// Searched in order.
constexpr Keyword kKeywords[] = {
    {"b", 1, false, KeywordKind::kProperty, kPropBold},
    {"ul", 1, false, KeywordKind::kProperty, kPropUnderline},
    {"i", 1, false, KeywordKind::kProperty, kPropItalic},
    {"li", 0, false, KeywordKind::kProperty, kPropLeftIndent},
    {"ri", 0, false, KeywordKind::kProperty, kPropRightIndent},
    {"fi", 0, false, KeywordKind::kProperty, kPropFirstIndent},
    {"cols", 1, false, KeywordKind::kProperty, kPropColumns},
    {"sbknone", 0, true, KeywordKind::kProperty, kPropSectionBreak},
    {"sbkcol", 1, true, KeywordKind::kProperty, kPropSectionBreak},
    {"sbkeven", 2, true, KeywordKind::kProperty, kPropSectionBreak},
    {"sbkodd", 3, true, KeywordKind::kProperty, kPropSectionBreak},
    {"sbkpage", 4, true, KeywordKind::kProperty, kPropSectionBreak},
    {"pgnx", 0, false, KeywordKind::kProperty, kPropPageNumberX},
    {"pgny", 0, false, KeywordKind::kProperty, kPropPageNumberY},
    {"pgndec", 0, true, KeywordKind::kProperty, kPropPageNumberFormat},
    {"pgnucrm", 1, true, KeywordKind::kProperty, kPropPageNumberFormat},
    {"pgnlcrm", 2, true, KeywordKind::kProperty, kPropPageNumberFormat},
    {"pgnucltr", 3, true, KeywordKind::kProperty, kPropPageNumberFormat},
    {"pgnlcltr", 4, true, KeywordKind::kProperty, kPropPageNumberFormat},
    {"qc", 2, true, KeywordKind::kProperty, kPropJustification},
    {"ql", 0, true, KeywordKind::kProperty, kPropJustification},
    {"qr", 1, true, KeywordKind::kProperty, kPropJustification},
    {"qj", 3, true, KeywordKind::kProperty, kPropJustification},
    {"paperw", 12240, false, KeywordKind::kProperty, kPropPaperWidth},
    {"paperh", 15480, false, KeywordKind::kProperty, kPropPaperHeight},
    {"margl", 1800, false, KeywordKind::kProperty, kPropMarginLeft},
    {"margr", 1800, false, KeywordKind::kProperty, kPropMarginRight},
    {"margt", 1440, false, KeywordKind::kProperty, kPropMarginTop},
    {"margb", 1440, false, KeywordKind::kProperty, kPropMarginBottom},
    {"pgnstart", 1, true, KeywordKind::kProperty, kPropPageStart},
    {"facingp", 1, true, KeywordKind::kProperty, kPropFacingPages},
    {"landscape", 1, true, KeywordKind::kProperty, kPropLandscape},
    {"par", 0, false, KeywordKind::kProperty, kPropParagraph},
    {"\n", 0, false, KeywordKind::kChar, '\n'},
    {"\r", 0, false, KeywordKind::kChar, '\n'},
    {"tab", 0, false, KeywordKind::kChar, '\t'},
    {"line", 0, false, KeywordKind::kChar, '\r'},
    {"ldblquote", 0, false, KeywordKind::kChar, '"'},
    {"rdblquote", 0, false, KeywordKind::kChar, '"'},
    {"bin", 0, false, KeywordKind::kSpecial, kSpecialBinary},
    {"*", 0, false, KeywordKind::kSpecial, kSpecialSkipUnknown},
    {"'", 0, false, KeywordKind::kSpecial, kSpecialHex},
    {"author", 0, false, KeywordKind::kDestination, 1},
    {"buptim", 0, false, KeywordKind::kDestination, 1},
    {"colortbl", 0, false, KeywordKind::kDestination, 1},
    {"comment", 0, false, KeywordKind::kDestination, 1},
    {"creatim", 0, false, KeywordKind::kDestination, 1},
    {"doccomm", 0, false, KeywordKind::kDestination, 1},
    {"fonttbl", 0, false, KeywordKind::kDestination, 2},
    {"footer", 0, false, KeywordKind::kDestination, 1},
    {"footerf", 0, false, KeywordKind::kDestination, 1},
    {"footerl", 0, false, KeywordKind::kDestination, 1},
    {"footerr", 0, false, KeywordKind::kDestination, 1},
    {"footnote", 0, false, KeywordKind::kDestination, 1},
    {"ftncn", 0, false, KeywordKind::kDestination, 1},
    {"ftnsep", 0, false, KeywordKind::kDestination, 1},
    {"ftnsepc", 0, false, KeywordKind::kDestination, 1},
    {"header", 0, false, KeywordKind::kDestination, 1},
    {"headerf", 0, false, KeywordKind::kDestination, 1},
    {"headerl", 0, false, KeywordKind::kDestination, 1},
    {"headerr", 0, false, KeywordKind::kDestination, 1},
    {"info", 0, false, KeywordKind::kDestination, 1},
    {"keywords", 0, false, KeywordKind::kDestination, 1},
    {"operator", 0, false, KeywordKind::kDestination, 1},
    {"pict", 0, false, KeywordKind::kDestination, 1},
    {"printim", 0, false, KeywordKind::kDestination, 1},
    {"private1", 0, false, KeywordKind::kDestination, 1},
    {"revtim", 0, false, KeywordKind::kDestination, 1},
    {"rxe", 0, false, KeywordKind::kDestination, 1},
    {"stylesheet", 0, false, KeywordKind::kDestination, 1},
    {"subject", 0, false, KeywordKind::kDestination, 1},
    {"tc", 0, false, KeywordKind::kDestination, 1},
    {"title", 0, false, KeywordKind::kDestination, 1},
    {"txe", 0, false, KeywordKind::kDestination, 1},
    {"xe", 0, false, KeywordKind::kDestination, 1},
    {"{", 0, false, KeywordKind::kChar, '{'},
    {"}", 0, false, KeywordKind::kChar, '}'},
    {"\\", 0, false, KeywordKind::kChar, '\\'},
    {"_", 0, false, KeywordKind::kChar, '-'},
    {"f", 0, false, KeywordKind::kProperty, kPropFont},
    {"fs", 0, false, KeywordKind::kProperty, kPropFontSize},
    {"ulnone", 0, false, KeywordKind::kProperty, kPropUnderline},
    {"pard", 0, false, KeywordKind::kProperty, kPropResetParagraph},
    {"plain", 0, false, KeywordKind::kProperty, kPropResetCharacter},
    {"deff", 0, false, KeywordKind::kProperty, kPropDefaultFont},
    {"sa", 0, false, KeywordKind::kProperty, kPropSpaceAfter},
    {"sb", 0, false, KeywordKind::kProperty, kPropSpaceBefore},
    {"keep", 1, true, KeywordKind::kProperty, kPropKeep},
};

// Every control word of a document is looked up: by hash, not by walking
// the table. The words are unique, so the first entry wins as in the table.
const Keyword* findKeyword(const std::string& word) {
    // Built once, on first use. The keys are views of the string literals in the table, which live
    // as long as the program, so the index owns no text.
    static const std::unordered_map<std::string_view, const Keyword*> index = [] {
        std::unordered_map<std::string_view, const Keyword*> made;
        for (const Keyword& entry : kKeywords)
            made.emplace(entry.word, &entry);
        return made;
    }();
    const auto found = index.find(word);
    return found == index.end() ? nullptr : found->second;
}

// Sets the value, 0 to 15, for a digit in either case and leaves it alone when it returns false.
bool isHexDigit(unsigned char c, int& value) {
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return false;
    return true;
}

// Maps a size in half-points to the seven HTML font sizes. 24, which is 12 points, gives 3, the
// size for which writeHtml writes no attribute; 48 still gives 6 and 49 gives 7.
int htmlSize(int halfPoints) {
    if (halfPoints < 17)
        return 1;
    if (halfPoints < 21)
        return 2;
    if (halfPoints < 25)
        return 3;
    if (halfPoints < 29)
        return 4;
    if (halfPoints < 37)
        return 5;
    if (halfPoints <= 48)
        return 6;
    return 7;
}

} // namespace

// Reads the whole input in one pass, byte by byte, and stops at the first error with its code.
// What was read up to then stays in the members, so a caller must check the result before using
// them.
int RtfConverter::parseRtf(std::string_view rtf) {
    for (std::size_t at = 0; at < rtf.size();) {
        const unsigned char c = static_cast<unsigned char>(rtf[at++]);
        // Binary data comes before the switch because its bytes may be braces or backslashes that
        // must not be taken as RTF.
        if (input_ == kInputBinary) {
            if (int error = handleChar(c))
                return error;
            continue;
        }
        int error = kRtfOk;
        switch (c) {
        case '{':
            // A group inherits the formats and destination around it, and its end puts them back,
            // so changes made inside do not leak out.
            stack_.push_back({character_, paragraph_, destination_, input_});
            // A group opened directly inside the font table holds one font, so its text is
            // collected as a name.
            if (destination_ == kDestFontTable)
                destination_ = kDestFontName;
            input_ = kInputNormal;
            break;
        case '}':
            if (stack_.empty())
                return kRtfStackUnderflow;
            // The saved destination differs only where the group that began the name closes. A
            // group nested inside a name saved kDestFontName itself and does not end it. This has
            // to happen before the formats are restored, because endFontName takes the font number
            // from character_.
            if (destination_ != stack_.back().destination && destination_ == kDestFontName)
                endFontName();
            character_ = stack_.back().character;
            paragraph_ = stack_.back().paragraph;
            destination_ = stack_.back().destination;
            input_ = stack_.back().input;
            stack_.pop_back();
            break;
        case '\\':
            error = readControlWord(rtf, at);
            break;
        // Raw line ends in RTF are mere layout. A paragraph end comes from a control word, or a
        // line end after a backslash, which readControlWord handles.
        case '\r':
        case '\n':
            break;
        default:
            if (input_ == kInputNormal) {
                error = handleChar(c);
            } else if (input_ == kInputHex) {
                int value = 0;
                if (!isHexDigit(c, value))
                    return kRtfInvalidHex;
                // The first digit is the high one: for \'e9 the value goes from 0 to 14 and then
                // to 14 * 16 + 9 = 233, which is passed on as one character.
                hexValue_ = hexValue_ * 16 + value;
                if (++hexDigits_ == 2) {
                    input_ = kInputNormal;
                    error = handleChar(static_cast<unsigned char>(hexValue_));
                }
            } else {
                return kRtfAssertion;
            }
        }
        if (error)
            return error;
    }
    if (!stack_.empty())
        return kRtfUnmatchedBrace;
    // Text after the last paragraph mark has not been recorded yet; without this it would take the
    // format of the paragraph before it.
    if (text_.size() > paragraphStart_)
        recordParagraph();
    return kRtfOk;
}

// Takes one character of content, whatever its source: plain, hex, binary or a control word. The
// destination decides whether it joins the text or a font name; elsewhere it is dropped.
int RtfConverter::handleChar(unsigned char c) {
    // The mode changes back on the last counted byte, which is itself still handled below. With a
    // count of 3, the third call brings it to 0.
    if (input_ == kInputBinary && --binaryCount_ < 1)
        input_ = kInputNormal;
    if (destination_ == kDestNormal) {
        // A run starts only where the format differs from the last one recorded, so format words
        // with no text between them leave no empty runs. The position is taken before the
        // character is added.
        if (!lastRun_ || !(*lastRun_ == character_)) {
            runs_.push_back({text_.size(), character_});
            lastRun_ = character_;
        }
        text_ += static_cast<char>(c);
    } else if (destination_ == kDestFontName) {
        if (fontName_.size() < 255)
            fontName_ += static_cast<char>(c);
    }
    return kRtfOk;
}

// Reads what follows a backslash. On entry at is just past the backslash; on return it is past the
// word, its number and one delimiting space.
int RtfConverter::readControlWord(std::string_view rtf, std::size_t& at) {
    if (at >= rtf.size())
        return kRtfEndOfFile;
    std::string keyword;
    const unsigned char first = static_cast<unsigned char>(rtf[at]);
    // A control symbol is one character long and takes neither a number nor a delimiter, so a
    // space after it is text.
    if (!std::isalpha(first)) {
        ++at;
        keyword = static_cast<char>(first);
        return applyKeyword(keyword, false, 0);
    }
    while (at < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[at]))) {
        // Letters past the limit are still consumed, or the tail of a long word would show up as
        // text.
        if (keyword.size() < kMaxKeyword)
            keyword += rtf[at];
        ++at;
    }
    bool negative = false;
    if (at < rtf.size() && rtf[at] == '-') {
        negative = true;
        if (++at >= rtf.size())
            return kRtfEndOfFile;
    }
    bool hasParameter = false;
    long parameter = 0;
    std::size_t digits = 0;
    while (at < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[at]))) {
        // Nine digits at most reach 999999999, which fits a 32-bit long; later digits are read but
        // not added.
        if (digits++ < 9)
            parameter = parameter * 10 + (rtf[at] - '0');
        hasParameter = true;
        ++at;
    }
    if (negative)
        parameter = -parameter;
    // A single space ends the word and is no part of the text. In "\fs24 Hi" it is swallowed and
    // the text is "Hi"; a second space would be kept.
    if (at < rtf.size() && rtf[at] == ' ')
        ++at;
    return applyKeyword(keyword, hasParameter, parameter);
}

// Carries out one control word or symbol. skipUnknown_ is set by \* and holds for the next word
// alone, so both the known and the unknown path clear it.
int RtfConverter::applyKeyword(const std::string& keyword, bool hasParameter, long parameter) {
    const Keyword* found = findKeyword(keyword);
    if (!found) {
        // After \* an unknown word makes the rest of its group skipped; the closing brace restores
        // the destination. Without \* the word is ignored and its group's text is kept.
        if (skipUnknown_)
            destination_ = kDestSkip;
        skipUnknown_ = false;
        return kRtfOk;
    }
    skipUnknown_ = false;
    switch (found->kind) {
    case KeywordKind::kChar:
        return handleChar(static_cast<unsigned char>(found->index));
    case KeywordKind::kDestination:
        // Inside a skipped group no destination word may switch the text on again; that is left to
        // the closing brace.
        if (destination_ != kDestSkip)
            destination_ = found->index == 2 ? kDestFontTable : kDestSkip;
        return kRtfOk;
    case KeywordKind::kSpecial:
        // \bin is obeyed even in a skipped group, for example in a picture: its bytes still have
        // to be counted past, or a brace among them would upset the group stack.
        if (destination_ == kDestSkip && found->index != kSpecialBinary)
            return kRtfOk;
        if (found->index == kSpecialBinary) {
            input_ = kInputBinary;
            binaryCount_ = parameter;
            // A missing, zero or negative count means that no bytes follow, so the mode goes
            // straight back.
            if (binaryCount_ < 1)
                input_ = kInputNormal;
        } else if (found->index == kSpecialHex) {
            input_ = kInputHex;
            hexValue_ = 0;
            hexDigits_ = 0;
        } else {
            skipUnknown_ = true;
        }
        return kRtfOk;
    case KeywordKind::kProperty:
        break;
    }
    // Formats in skipped groups, such as a style sheet, must not reach the text's own formats.
    if (destination_ == kDestSkip)
        return kRtfOk;
    // "\b" takes the table's 1 and "\b0" takes its 0, which turns bold off. "\qc" yields 2
    // whatever number follows it.
    const int value =
        found->useDefault || !hasParameter ? found->defaultValue : static_cast<int>(parameter);
    switch (found->index) {
    case kPropFont:
        character_.font = value;
        break;
    case kPropFontSize:
        character_.size = value;
        break;
    case kPropBold:
        character_.bold = static_cast<uint8_t>(value);
        break;
    case kPropItalic:
        character_.italic = static_cast<uint8_t>(value);
        break;
    case kPropUnderline:
        character_.underline = static_cast<uint8_t>(value);
        break;
    case kPropLeftIndent:
        paragraph_.leftIndent = value;
        break;
    case kPropRightIndent:
        paragraph_.rightIndent = value;
        break;
    case kPropFirstIndent:
        paragraph_.firstIndent = value;
        break;
    case kPropJustification:
        paragraph_.justification = static_cast<uint8_t>(value);
        break;
    case kPropSpaceAfter:
        paragraph_.spaceAfter = value;
        break;
    case kPropSpaceBefore:
        paragraph_.spaceBefore = value;
        break;
    case kPropKeep:
        paragraph_.keep = value;
        break;
    case kPropDefaultFont:
        defaultFont_ = value;
        break;
    case kPropResetParagraph:
        paragraph_ = {};
        break;
    case kPropResetCharacter:
        character_ = {};
        character_.size = 0;
        break;
    case kPropParagraph:
        // The line end goes in first, so that it belongs to the paragraph it closes and the next
        // one starts after it.
        text_ += "\r\n";
        recordParagraph();
        break;
    default:
        // Section and document settings: the writers have no use for them.
        break;
    }
    return kRtfOk;
}

// Called at the end of a paragraph, since its format may still change until then. An entry is
// added only when the format differs from the last one, so an entry covers the paragraphs after it
// until the next entry.
void RtfConverter::recordParagraph() {
    if (!lastParagraph_ || !(*lastParagraph_ == paragraph_)) {
        paragraphs_.push_back({paragraphStart_, paragraph_});
        lastParagraph_ = paragraph_;
    }
    // Moves on even when no entry was added; the next entry would otherwise start too early.
    // Starts therefore stay in ascending order, which the search in paragraphAt needs.
    paragraphStart_ = text_.size();
}

// Font names in the table end with a semicolon, which is cut off with anything after it. The
// number is the one that the \f of the same group left in character_.
void RtfConverter::endFontName() {
    fonts_.push_back({fontName_.substr(0, fontName_.find(';')), character_.font});
    fontName_.clear();
}

// Finds the last entry that starts at or before the position: with starts 0, 40 and 90, position
// 55 gets the entry at 40. If there is none, a shared default is returned; it is static so that
// the reference stays valid.
const RtfParaFormat& RtfConverter::paragraphAt(std::size_t position) const {
    static const RtfParaFormat kNone;
    const auto after = std::upper_bound(
        paragraphs_.begin(), paragraphs_.end(), position,
        [](std::size_t at, const Paragraph& paragraph) { return at < paragraph.start; });
    return after == paragraphs_.begin() ? kNone : std::prev(after)->format;
}

// Writes an HTML fragment from the runs. Character tags are written as differences between one run
// and the next, while paragraph tags follow the line ends in the text.
std::string RtfConverter::writeHtml() const {
    std::string html;
    int openQuotes = 0;
    auto openParagraph = [&](std::size_t position) {
        const RtfParaFormat& format = paragraphAt(position);
        // One blockquote stands for each started 720 twips, or half an inch, of left indent: 720
        // gives 1 and 721 gives 2. The number is kept so that closeParagraph closes as many.
        openQuotes = format.leftIndent > 0 ? (format.leftIndent + 719) / 720 : 0;
        for (int i = 0; i < openQuotes; ++i)
            html += "<blockquote>";
        // Indexed by the justification values of the keyword table. Justified text, 3, is written
        // as left.
        static constexpr const char* kAlign[] = {nullptr, "right", "center", "left"};
        if (format.justification >= 1 && format.justification <= 3)
            html += std::string("<p align=\"") + kAlign[format.justification] + "\">";
        else
            html += "<p>";
    };
    auto closeParagraph = [&]() {
        html += "</p>\r\n";
        for (int i = 0; i < openQuotes; ++i)
            html += "</blockquote>";
    };
    // Text in the default font at 12 points needs no font tag. Opening and closing both rely on
    // this one test, so the tags pair up.
    auto isDefault = [&](const RtfCharFormat& f) { return f.size == 24 && f.font == defaultFont_; };
    auto change = [&](const RtfCharFormat& from, const RtfCharFormat& to) {
        const std::array<std::pair<uint8_t, uint8_t>, 3> flags = {std::pair{from.bold, to.bold},
                                                                  {from.italic, to.italic},
                                                                  {from.underline, to.underline}};
        static constexpr const char* kTags[] = {"b", "i", "u"};
        for (std::size_t i = 0; i < flags.size(); ++i) {
            // Compares truth, not value: \b1 and \b2 are both bold and need no tag between them.
            if (!flags[i].first == !flags[i].second)
                continue;
            html += flags[i].first ? std::string("</") + kTags[i] + ">"
                                   : std::string("<") + kTags[i] + ">";
        }
        // Font and size share one tag, so a change in either closes the old tag and opens a new
        // one with both.
        if (from.font == to.font && from.size == to.size)
            return;
        if (!isDefault(from))
            html += "</font>";
        if (isDefault(to))
            return;
        html += "<font";
        const int size = htmlSize(to.size);
        // A size such as 22 half-points also maps to 3 and may leave a bare font tag. It is
        // written even so, because the end tag depends on isDefault and not on the attributes.
        if (size != 3)
            html += " size=\"" + std::to_string(size) + "\"";
        // A font number missing from the font list leaves out the face attribute.
        if (to.font != defaultFont_)
            for (const Font& font : fonts_)
                if (font.number == to.font) {
                    html += " face=\"" + font.name + "\"";
                    break;
                }
        html += ">";
    };
    openParagraph(0);
    RtfCharFormat previous;
    previous.font = defaultFont_;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        change(previous, runs_[r].format);
        previous = runs_[r].format;
        // A run reaches to the start of the next, and the last one to the end of the text.
        const std::size_t end = r + 1 < runs_.size() ? runs_[r + 1].position : text_.size();
        for (std::size_t i = runs_[r].position; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            switch (c) {
            case 0:
                // A zero byte ends this run's text, and the next run goes on as usual. A break
                // alone would leave the switch but not the loop.
                i = end;
                break;
            case '\t':
                html += ' ';
                break;
            case '\r':
                // The line feed is looked for in the whole text, not just in this run. The new
                // paragraph takes the format at the position after the pair, i + 1 once i stands
                // on the line feed.
                if (i + 1 < text_.size() && text_[i + 1] == '\n') {
                    closeParagraph();
                    ++i;
                    openParagraph(i + 1);
                } else {
                    html += "<br>\r\n";
                }
                break;
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            // The codes of the quarter, half and three-quarter signs and, below, of the
            // multiplication sign in Windows-1252. Other bytes above 127 are written unchanged.
            case 0xBC:
                html += "&frac14;";
                break;
            case 0xBD:
                html += "&frac12;";
                break;
            case 0xBE:
                html += "&frac34;";
                break;
            case 0xD7:
                html += "&times;";
                break;
            default:
                html += static_cast<char>(c);
            }
        }
    }
    // Changing back to the format that the first run was compared with writes the end tags for
    // what the last run left open.
    RtfCharFormat plain;
    plain.font = defaultFont_;
    change(previous, plain);
    closeParagraph();
    return html;
}

// An error anywhere in the RTF gives none, not the text read so far.
std::optional<std::string> rtfToText(const std::string& rtf) {
    RtfConverter converter;
    if (converter.parseRtf(rtf) != kRtfOk)
        return std::nullopt;
    return converter.takeText();
}

std::optional<std::string> rtfToHtml(const std::string& rtf) {
    RtfConverter converter;
    if (converter.parseRtf(rtf) != kRtfOk)
        return std::nullopt;
    return converter.writeHtml();
}

// The same test as in handleChar, for text that arrives in whole lines. It must run before the
// text is added, as the run starts at the current length.
void RtfConverter::recordRun() {
    if (!lastRun_ || !(*lastRun_ == character_)) {
        runs_.push_back({text_.size(), character_});
        lastRun_ = character_;
    }
}

// Finds a face without regard to case, or adds it under the number after the highest in use. With
// fonts 0 and 3 listed, a new face gets 4; in an empty list it gets 0.
int RtfConverter::fontNumberOf(const std::string& face) {
    int highest = -1;
    for (const Font& font : fonts_) {
        if (equalTextNoCase(font.name, face))
            return font.number;
        highest = std::max(highest, font.number);
    }
    fonts_.push_back({face, highest + 1});
    return highest + 1;
}

// Replaces the paragraph's tabs, keeping at most the first 32 stops.
void RtfConverter::setTabsFrom(const TextStyle& style) {
    paragraph_.tabs.clear();
    for (const TabStop& stop : style.tabStops) {
        if (paragraph_.tabs.size() == 32)
            break;
        // Position and kind share one int: the low 24 bits hold the position, the bits above hold
        // 0 for left, 1 for centre, 2 for right and 3 for decimal. A right tab at 1440 is stored
        // as 1440 + 2 * 16777216 = 33555872. writeRtf unpacks it by the same numbers.
        const int kind = stop.kind == kTabRight     ? 2
                         : stop.kind == kTabCentre  ? 1
                         : stop.kind == kTabDecimal ? 3
                                                    : 0;
        paragraph_.tabs.push_back((stop.position & 0xFFFFFF) | (kind << 24));
    }
}

// Applies one "@" line to the current formats. The command is parsed into an empty style, and the
// returned code tells which of its fields were set and may be copied; the others must not
// overwrite what earlier lines chose.
void RtfConverter::applyFormattingLine(const std::string& line) {
    TextStyle style;
    const int command = applyFormattingCommand(nullptr, line.c_str(), nullptr, &style);
    switch (command) {
    case kFormatBold:
        character_.bold = 1;
        break;
    case kFormatBolditalic:
        character_.bold = character_.italic = 1;
        break;
    case kFormatItalic:
        character_.italic = 1;
        break;
    case kFormatPlain:
        character_.bold = character_.italic = character_.underline = 0;
        break;
    case kFormatFace:
        character_.font = fontNumberOf(style.faceName);
        break;
    case kFormatFont:
        character_.font = fontNumberOf(style.faceName);
        // Turns twentieths of a point into the half-points that RTF counts in: 240 becomes 24,
        // which is 12 points.
        character_.size = style.size * 2 / 20;
        character_.bold = (style.styleBits & kStyleBold) != 0;
        character_.italic = (style.styleBits & kStyleItalic) != 0;
        character_.underline = (style.styleBits & kStyleUnderline) != 0;
        break;
    case kFormatLeftindent:
        paragraph_.leftIndent = style.leftIndent;
        break;
    case kFormatFirstindent:
        // The style measures the first line from the margin, RTF from the left indent. With a left
        // indent of 720, a first line at 360 becomes -360, a hanging indent.
        paragraph_.firstIndent = style.firstIndent - paragraph_.leftIndent;
        break;
    case kFormatParinfo:
        paragraph_.firstIndent = style.firstIndent - paragraph_.leftIndent;
        // A value outside 0 to 3 leaves the justification as it was.
        if (style.justification >= 0 && style.justification <= 3)
            paragraph_.justification = static_cast<uint8_t>(style.justification);
        break;
    case kFormatKeepnext:
    case kFormatNeed:
        // Lasts for one line of text: loadFormattedText clears it once that line is recorded.
        paragraph_.keep = 1;
        break;
    case kFormatTabs:
        setTabsFrom(style);
        break;
    default:
        break;
    }
    // Reached for every command, since the cases only break. Anything needed from the style has to
    // be copied before this.
    freeTextStyle(style);
}

// Fills the model from text in which lines starting with "@" may be formatting commands. Returns
// whether a command was found, not whether reading succeeded; without one the text is still loaded
// in the starting style.
bool RtfConverter::loadFormattedText(std::string_view input, const TextStyle* style) {
    // A filter without font lines leaves its style unset: the defaults.
    if (style && style->size > 0) {
        // The base font gets number 0 outright, so the font list should be empty at this point.
        // Being first, it becomes the default font of writeRtf.
        fonts_.push_back({style->faceName[0] ? style->faceName : "Courier New", 0});
        character_.font = 0;
        character_.size = style->size * 2 / 20;
        character_.bold = (style->styleBits & kStyleBold) != 0;
        character_.italic = (style->styleBits & kStyleItalic) != 0;
        character_.underline = (style->styleBits & kStyleUnderline) != 0;
        paragraph_.leftIndent = style->leftIndent;
        paragraph_.firstIndent = style->firstIndent - style->leftIndent;
        setTabsFrom(*style);
    } else {
        fonts_.push_back({"Courier New", 0});
        character_.font = 0;
        character_.size = 24;
    }
    bool formatted = false;
    std::size_t at = 0;
    while (at < input.size()) {
        // A line ends at a carriage return, with the line feed after it if there is one. A line
        // feed alone does not end a line.
        std::size_t end = input.find('\r', at);
        const bool complete = end != std::string_view::npos;
        end = complete ? end + 1 : input.size();
        if (complete && end < input.size() && input[end] == '\n')
            ++end;
        const std::string_view line = input.substr(at, end - at);
        at = end;
        // The last piece of input, with no line end yet, is taken as text even if it starts with
        // "@".
        if (complete) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string_view::npos && line[first] == '@') {
                const std::string command(line.substr(first));
                // A line with "@" that is not a known command falls through and stays in the text.
                // Recognized lines are left out of it and change the formats of what follows.
                if (lookupFormattingCommand(command.c_str())) {
                    applyFormattingLine(command);
                    formatted = true;
                    continue;
                }
            }
        }
        // The order matters: the run is noted at the start of the line, then the text is added
        // with its line end, then the paragraph is closed behind it. If a bold command precedes
        // "Hi", the run starts at 0, the text is four characters with CR LF, and the next
        // paragraph starts at 4.
        recordRun();
        text_.append(line);
        recordParagraph();
        paragraph_.keep = 0;
    }
    return formatted;
}

// Writes a complete RTF document: header, font table, then the text with control words where a
// format changes. Bytes are declared as Windows-1252.
std::string RtfConverter::writeRtf() const {
    std::string rtf = "{\\rtf\\ansi\\ansicpg1252";
    // Set after a control word, which would otherwise run into the text: bold "Hi" must come out
    // as "\b Hi", not "\bHi". The space is added only when a plain character follows, since a
    // backslash, brace or line end stops the word by itself.
    bool needsDelimiter = false;
    auto escaped = [&](unsigned char c) {
        char hex[8];
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
            needsDelimiter = false;
        } else if (c >= 128) {
            // Bytes from 128 up are written as two hex digits, 233 as \'E9, so the file itself
            // stays ASCII.
            std::snprintf(hex, sizeof hex, "\\'%02X", c);
            rtf += hex;
            needsDelimiter = false;
        } else {
            // If the character is itself a space, two are written: a reader swallows the first as
            // the delimiter and keeps the second.
            if (needsDelimiter)
                rtf += ' ';
            needsDelimiter = false;
            rtf += static_cast<char>(c);
        }
    };
    auto word = [&](const std::string& control) {
        rtf += control;
        needsDelimiter = true;
    };
    if (!fonts_.empty()) {
        rtf += "\\deff" + std::to_string(fonts_.front().number) + "\r\n{\\fonttbl\r\n";
        for (const Font& font : fonts_) {
            rtf += "{";
            word("\\f" + std::to_string(font.number) + "\\fnil\\fcharset0");
            for (char c : font.name)
                escaped(static_cast<unsigned char>(c));
            rtf += ";}";
            needsDelimiter = false;
        }
        rtf += "}\r\n";
    }
    word("\\plain");
    // Empty until the first call, so the first paragraph gets its properties even when they equal
    // the defaults.
    std::optional<RtfParaFormat> written;
    auto paragraphProperties = [&](std::size_t position) {
        const RtfParaFormat& format = paragraphAt(position);
        // Paragraph properties carry on in RTF until changed, so an equal format needs no words. A
        // different one starts from \pard, and therefore only values other than zero have to
        // follow.
        if (written && *written == format)
            return;
        written = format;
        word("\\pard");
        static constexpr const char* kJustify[] = {"", "\\qr", "\\qc", "\\qj"};
        if (format.justification >= 1 && format.justification <= 3)
            word(kJustify[format.justification]);
        if (format.firstIndent)
            word("\\fi" + std::to_string(format.firstIndent));
        if (format.leftIndent)
            word("\\li" + std::to_string(format.leftIndent));
        if (format.rightIndent)
            word("\\ri" + std::to_string(format.rightIndent));
        if (format.keep)
            word("\\keep");
        if (format.spaceAfter)
            word("\\sa" + std::to_string(format.spaceAfter));
        if (format.spaceBefore)
            word("\\sb" + std::to_string(format.spaceBefore));
        for (int tab : format.tabs) {
            static constexpr const char* kKinds[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
            // Undoes the packing of setTabsFrom. The word for the kind has to come before the \tx
            // it applies to; a left tab has none.
            const int kind = (tab >> 24) & 0xF;
            if (kind >= 1 && kind <= 3)
                word(kKinds[kind]);
            word("\\tx" + std::to_string(tab & 0xFFFFFF));
        }
    };
    paragraphProperties(0);
    RtfCharFormat previous;
    // \plain and \deff already select the first font, so a first run in that font needs no \f.
    previous.font = fonts_.empty() ? 0 : fonts_.front().number;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const RtfCharFormat& format = runs_[r].format;
        if (format.font != previous.font)
            word("\\f" + std::to_string(format.font));
        if (format.size != previous.size)
            word("\\fs" + std::to_string(format.size));
        const std::array<std::tuple<uint8_t, uint8_t, const char*>, 3> flags = {
            std::tuple{previous.bold, format.bold, "b"},
            {previous.italic, format.italic, "i"},
            {previous.underline, format.underline, "ul"}};
        // A flag is written only where it changes: "\b" turns bold on and "\b0" turns it off.
        for (const auto& [was, now, name] : flags)
            if (!was != !now)
                word(std::string("\\") + name + (now ? "" : "0"));
        previous = format;
        const std::size_t end = r + 1 < runs_.size() ? runs_[r + 1].position : text_.size();
        for (std::size_t i = runs_[r].position; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            // A zero byte ends the text of this run, as in writeHtml.
            if (c == 0)
                break;
            if (c == '\t') {
                word("\\tab");
            } else if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') {
                // The line end written after the word also delimits it, and readers skip raw line
                // ends, so no space may follow here.
                rtf += "\\par\r\n";
                needsDelimiter = false;
                ++i;
                // i stands on the line feed, so i + 1 is the start of the next paragraph. After
                // the last paragraph this is the end of the text, and paragraphAt still answers
                // with the last entry.
                paragraphProperties(i + 1);
            } else if (c == '\r') {
                // A carriage return without a line feed is a break within the paragraph, so the
                // paragraph properties are not looked up again.
                rtf += "\\line\r\n";
                needsDelimiter = false;
            } else {
                escaped(c);
            }
        }
    }
    rtf += "\r\n}";
    return rtf;
}
