/*
 * Recognises formatting command lines and applies them to a text style or a filter record.
 * applyFormattingCommand looks up the word, copies the operands out of the line and tries the
 * style commands before the filter's own. The small readers move the text pointer past what they
 * have read, so operands are taken by calling them in turn. Failures are reported through
 * reportFilterError, which uses the shared current line, so that line must be set before a command
 * is applied. The escape functions at the end serve translations and turn text back into its
 * escaped form.
 */
#include "textformat/formatting_commands.h"

#include "core/text_compare.h"
#include "textformat/filter_errors.h"
#include "textformat/measure.h"

#include "sheet/character_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Names stand in the order of the command list. Command numbers start at 1 because 0 means no
// command, so command n has its name at n - 1.
constexpr std::array<const char*, kFormatCommandCount> kCommandNames = {
#define VELL_FORMATTING_NAME(id, name) name,
    VELL_FORMATTING_COMMANDS(VELL_FORMATTING_NAME)
#undef VELL_FORMATTING_NAME
};

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The terminator counts as an end, which keeps the scans for a word inside the string.
bool endsWord(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char* skipBlanks(const char* text) {
    while (isBlank(*text))
        ++text;
    return text;
}

// The operands of a command: the rest of the line after the blanks that
// follow the command word, without its line end.
struct CommandLine {
    std::string operands;

    // Points into operands, so it is valid only while this CommandLine lives unchanged.
    const char* text() const { return operands.c_str(); }
    // The operands as one name, without trailing blanks, cut to the length a
    // field keeps.
    std::string name(std::size_t limit) const {
        // Blanks are trimmed before the cut, so a name cut in the middle can still end in a blank:
        // "ab cd" with limit 3 gives "ab ". A limit of npos keeps the whole text.
        std::string_view view = operands;
        while (!view.empty() && isBlank(view.back()))
            view.remove_suffix(1);
        return std::string(view.substr(0, limit));
    }
};

// The line must not be empty, since its first character is stepped over unread; the lookup has
// already turned empty lines away. "@margins 1 2" with a line end gives "1 2", and a bare command
// gives an empty string.
CommandLine operandsOf(const char* line) {
    const char* word = line + 1;
    while (!endsWord(*word))
        ++word;
    const char* operands = skipBlanks(word);
    const char* end = operands;
    while (*end != '\0' && *end != '\r' && *end != '\n')
        ++end;
    return CommandLine{std::string(operands, end)};
}

// Reads an integer like "%d"; false at the end of the operands or on a word
// that is no number.
bool readInteger(const char*& text, int& value, int base = 10) {
    const char* start = skipBlanks(text);
    char* end = nullptr;
    const long read = std::strtol(start, &end, base);
    // No digits were found: text and value stay as they were, so the caller keeps its default.
    // Reading stops at the first character that does not fit, so "12abc" gives 12 and leaves "abc"
    // for the next reader.
    if (end == start)
        return false;
    value = static_cast<int>(read);
    text = end;
    return true;
}

// The text pointer moves only on success; parseMeasure signals failure with null.
bool readMeasure(const char*& text, int16_t& value) {
    const char* after = parseMeasure(text, value);
    if (!after)
        return false;
    text = after;
    return true;
}

// Red goes in the lowest byte: 255, 128, 0 gives 255 + 128 * 256 = 33023. Each part wraps at 256
// rather than being clamped, so 256 becomes 0 and -1 becomes 255.
uint32_t colourFrom(int red, int green, int blue) {
    auto byte = [](int value) { return static_cast<uint32_t>(static_cast<unsigned>(value) % 256); };
    return byte(red) + byte(green) * 256 + byte(blue) * 65536;
}

// The colour is written only once all three parts are read, so a short list leaves the old one.
bool readColour(const char* text, uint32_t& colour) {
    int red = 0, green = 0, blue = 0;
    if (!readInteger(text, red) || !readInteger(text, green) || !readInteger(text, blue))
        return false;
    colour = colourFrom(red, green, blue);
    return true;
}

// Expects a quoted face name, a size and style letters. Only a quoting error returns false, and it
// does so before the style is touched.
bool applyFont(const char* text, TextStyle& style) {
    text = skipBlanks(text);
    const char quote = *text;
    if (quote != '"' && quote != '\'') {
        reportFilterError("Unknown quoting character in @font: %c", quote);
        return false;
    }
    // The name ends at the same kind of quote that opened it, so the other kind may appear inside.
    const char* close = std::strchr(text + 1, quote);
    if (!close) {
        reportFilterError("Missing end quote in @font");
        return false;
    }
    setFaceName(style, std::string(text + 1, close).c_str());
    text = close + 1;
    readMeasure(text, style.size);
    // The letters give the complete set of style bits, so bold or italic from earlier commands is
    // dropped even when no letters follow.
    style.styleBits = 0;
    // Blanks between letters are optional: "bi" and "b i" both give bold italic.
    for (text = skipBlanks(text); *text != '\0'; text = skipBlanks(text + 1)) {
        switch (*text) {
        case 'b':
            style.styleBits |= kStyleBold;
            break;
        case 'i':
            style.styleBits |= kStyleItalic;
            break;
        case 'u':
            style.styleBits |= kStyleUnderline;
            break;
        case 's':
            style.styleBits |= kStyleStrikeOut;
            break;
        default:
            reportFilterError("Unknown font style: %c", *text);
            // An unknown letter is reported but does not fail the command. Face, size and the
            // letters before it stay applied, and those after it are not read.
            return true;
        }
    }
    return true;
}

// Reads size, style bits, pitch and character set, the last three in hexadecimal: after the size,
// "3 22 0" gives bits 3, pitch 34 and character set 0. The first value that cannot be read ends
// the command, and the fields from there on keep their earlier values.
void applyFontInfo(const char* text, TextStyle& style) {
    if (!readMeasure(text, style.size))
        return;
    int bits = 0, pitch = 0, charSet = 0;
    if (!readInteger(text, bits, 16))
        return;
    style.styleBits = static_cast<uint16_t>(bits);
    if (!readInteger(text, pitch, 16))
        return;
    style.pitchAndFamily = static_cast<uint8_t>(pitch);
    if (readInteger(text, charSet, 16))
        style.charSet = static_cast<uint8_t>(charSet);
}

void applyHline(const char* text, TextStyle& style) {
    // Cleared first, so that values left out become 0 instead of staying from an earlier rule.
    style.hlineMode = style.hlineThickness = style.hlineLength = 0;
    int mode = 0;
    if (!readInteger(text, mode))
        return;
    style.hlineMode = static_cast<int16_t>(mode);
    if (readMeasure(text, style.hlineThickness))
        readMeasure(text, style.hlineLength);
}

void applyTabs(const char* text, TextStyle& style) {
    // The new list replaces the old one, so a command without operands removes the tab stops.
    style.tabStops.clear();
    int kind = 0;
    TabStop stop;
    // The kind must be a real number on each round. That ends the loop even where a measure reads
    // as 0 without moving on.
    while (readInteger(text, kind) && readMeasure(text, stop.position)) {
        stop.kind = static_cast<int16_t>(kind);
        style.tabStops.push_back(stop);
    }
}

// A word that is no measure reads as 0 without moving on, so a list of
// measures ends there.
bool readListedMeasure(const char*& text, int16_t& value) {
    // Compared with the first character after the blanks, so that stepping over blanks alone does
    // not count as reading a measure.
    const char* start = skipBlanks(text);
    return readMeasure(text, value) && text != start;
}

void applyVlines(const char* text, TextStyle& style) {
    style.vlines.clear();
    VerticalRule rule;
    // With plain readMeasure this loop could succeed again and again at the same place and add
    // rules without end. A rule is added only when both its thickness and its position were read.
    while (readListedMeasure(text, rule.thickness) && readListedMeasure(text, rule.position))
        style.vlines.push_back(rule);
}

// Margins are read in the order left, right, top, bottom. When a read fails, the ones after it
// keep their values.
void applyMargins(const char* text, FilterFile& filter) {
    for (int16_t& margin : filter.margins)
        if (!readMeasure(text, margin))
            return;
}

void applyTranslation(const char* text, FilterFile& filter) {
    // Without operands there is nothing to translate. The cast keeps characters above 127 from
    // counting as negative and being refused here.
    if (static_cast<unsigned char>(*text) < 32)
        return;
    FilterTranslation translation;
    text = readEscapedChar(text, translation.character);
    // Whatever single character follows is skipped, so "&=and" and "&:and" both replace "&" with
    // "and". Leading blanks are already gone from the operands, so a space as the character to
    // translate has to be written with a backslash before it.
    if (*text != '\0')
        ++text; // the separator
    readEscapedText(text, translation.replacement);
    filter.translations.push_back(std::move(translation));
}

// Without a sheet there is nothing to compare with, and the filter is accepted. Letter case does
// not matter.
bool checkGameSystem(const CharacterSheet* sheet, const std::string& filterSystem) {
    if (!sheet || equalTextNoCase(filterSystem, sheet->gameSystemName))
        return true;
    reportFilterError(
        "This filter uses the %s game system. The character sheet's game system is %s.",
        filterSystem.c_str(), sheet->gameSystemName.c_str());
    return false;
}

bool checkSheetType(const CharacterSheet* sheet, const std::string& filterType) {
    if (!sheet || equalTextNoCase(filterType, sheet->sheetType))
        return true;
    reportFilterError("This filter is of type %s. The character sheet's type is %s.",
                      filterType.c_str(), sheet->sheetType.c_str());
    return false;
}

// Commands that change only the filter; false when the command is none.
bool applyFilterCommand(int command, const CharacterSheet* sheet, const CommandLine& line,
                        FilterFile& filter, bool& failed) {
    const char* text = line.text();
    int number = 0;
    switch (command) {
    case kFormatClipformat:
        filter.clipFormat = line.name(kFilterNameLength);
        break;
    case kFormatDescription:
        filter.description = line.name(std::string::npos);
        break;
    case kFormatExtension:
        filter.extension = line.name(kFilterNameLength);
        break;
    case kFormatGamesystem:
        filter.gameSystem = line.name(kFilterSystemLength);
        // The name is stored before the check, so the filter keeps it even when the command fails.
        failed = !checkGameSystem(sheet, filter.gameSystem);
        break;
    case kFormatLandscape:
        filter.landscape = 1;
        break;
    case kFormatMargins:
        applyMargins(text, filter);
        break;
    case kFormatSamepage:
        // An operand that is no number leaves the earlier setting in place and is not reported.
        if (readInteger(text, number))
            filter.samePage = number;
        break;
    case kFormatSheettype:
        filter.sheetType = line.name(kFilterSystemLength);
        failed = !checkSheetType(sheet, filter.sheetType);
        break;
    case kFormatSortexp:
        filter.sortExpression = line.name(std::string::npos);
        break;
    case kFormatSortorder:
        if (readInteger(text, number))
            filter.sortOrder = number;
        break;
    case kFormatTabwidth:
        readMeasure(text, filter.tabWidth);
        break;
    case kFormatTrans:
        applyTranslation(text, filter);
        break;
    default:
        return false;
    }
    return true;
}

// Commands that change the style; false for the filter's own commands.
bool applyStyleCommand(int command, const CommandLine& line, TextStyle& style, bool& failed) {
    const char* text = line.text();
    int first = 0, second = 0;
    switch (command) {
    case kFormatBgcolor:
        // A colour that cannot be read switches the background off, so a bare command ends an
        // earlier background. backColor itself then stays unchanged.
        style.backOn = readColour(text, style.backColor) ? 1 : 0;
        break;
    case kFormatBold:
        style.styleBits |= kStyleBold;
        break;
    case kFormatBolditalic:
        style.styleBits |= kStyleBold | kStyleItalic;
        break;
    case kFormatColumns:
        // The spacing is optional; with only a count given, the earlier spacing stays.
        if (readInteger(text, first)) {
            style.columns = static_cast<int16_t>(first);
            if (readInteger(text, second))
                style.columnSpacing = static_cast<int16_t>(second);
        }
        break;
    case kFormatDeftab:
        readMeasure(text, style.defaultTab);
        break;
    case kFormatFace:
        // One less than the field's size leaves room for the terminator.
        setFaceName(style, line.name(kFaceNameSize - 1).c_str());
        break;
    case kFormatFirstindent:
        readMeasure(text, style.firstIndent);
        break;
    case kFormatFont:
        failed = !applyFont(text, style);
        break;
    case kFormatFontinfo:
        applyFontInfo(text, style);
        break;
    case kFormatHline:
        applyHline(text, style);
        break;
    case kFormatItalic:
        style.styleBits |= kStyleItalic;
        break;
    case kFormatKeepnext:
        break;
    case kFormatLeftindent:
        readMeasure(text, style.leftIndent);
        break;
    case kFormatNeed:
        readMeasure(text, style.need);
        break;
    case kFormatParinfo:
        if (readMeasure(text, style.firstIndent) && readInteger(text, first))
            style.justification = static_cast<int16_t>(first);
        break;
    case kFormatPlain:
        style.styleBits = 0;
        break;
    case kFormatTabs:
        applyTabs(text, style);
        break;
    case kFormatTextcolor:
        readColour(text, style.textColor);
        break;
    case kFormatVline:
        applyVlines(text, style);
        break;
    case kFormatWraptab:
        // Only the wrap bits are replaced and the other paragraph flags stay. Bits of the number
        // outside the mask are dropped.
        if (readInteger(text, first))
            style.paragraphFlags = (style.paragraphFlags & ~kParagraphWrapTabs) |
                                   (static_cast<uint32_t>(first) & kParagraphWrapTabs);
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

// Gives null for numbers outside 1 to kFormatCommandCount, which covers both the 0 and the -1 that
// applyFormattingCommand can return.
const char* formattingCommandName(int command) {
    if (command < 1 || command > kFormatCommandCount)
        return nullptr;
    return kCommandNames[command - 1];
}

// Returns the command's number, or 0 for a null or empty line or an unknown word. The first
// character is skipped without being checked, so telling command lines from others is up to the
// caller. In "@bold on" the word compared is "bold".
int lookupFormattingCommand(const char* line) {
    if (!line || *line == '\0')
        return 0;
    const char* end = line + 1;
    while (!endsWord(*end))
        ++end;
    const std::string_view word(line + 1, static_cast<std::size_t>(end - line - 1));
    // Every filter line starting with "@" is asked here first, so a word of
    // printable ASCII (all of them in practice) is matched by folding
    // letters; the full comparison is kept for the others.
    const bool plain =
        std::all_of(word.begin(), word.end(), [](char c) { return c > ' ' && c < 127; });
    for (int command = 1; command <= kFormatCommandCount; ++command) {
        const std::string_view name = kCommandNames[command - 1];
        if (plain ? equalAsciiNoCase(word, name) : equalTextNoCase(word, name))
            return command;
    }
    return 0;
}

// Returns 0 when the line is no command, -1 when it failed, and otherwise the command's number. A
// failed command may already have changed the filter.
int applyFormattingCommand(const CharacterSheet* sheet, const char* line, FilterFile* filter,
                           TextStyle* style) {
    const int command = lookupFormattingCommand(line);
    if (command == 0)
        return 0;
    const CommandLine operands = operandsOf(line);
    bool failed = false;
    // Takes the changes when the caller passes no style. Style commands are then still recognised,
    // and a badly quoted font is still reported and returns -1.
    TextStyle ignoredStyle;
    // Filter commands are reached only when the style part did not know the command. Without a
    // filter they change and check nothing, but their number is still returned.
    if (!applyStyleCommand(command, operands, style ? *style : ignoredStyle, failed) && filter)
        applyFilterCommand(command, sheet, operands, *filter, failed);
    return failed ? -1 : command;
}

// The text must not be at its end, since one character is always consumed. A backslash followed by
// b, n, r or t gives the control character, and before another printable character it gives that
// character, so two backslashes give one. At the end of the text or before a control character,
// the backslash stands for itself.
const char* readEscapedChar(const char* text, char& out) {
    char c = *text++;
    if (c == '\\' && static_cast<unsigned char>(*text) >= 32) {
        switch (c = *text++) {
        case 'b':
            c = '\b';
            break;
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        default:
            break;
        }
    }
    out = c;
    return text;
}

// Stops at the first character below 32, which includes the terminator and a raw tab, and returns
// that position. Such characters get into the result only through their escapes.
const char* readEscapedText(const char* text, std::string& out) {
    out.clear();
    char c = 0;
    while (static_cast<unsigned char>(*text) >= 32) {
        text = readEscapedChar(text, c);
        out += c;
    }
    return text;
}

// The reverse of readEscapedText: a tab becomes a backslash and "t", and a backslash is doubled so
// that it is not read as the start of an escape. Other control characters are copied as they are,
// and reading the text back would stop at them.
std::string escapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}
