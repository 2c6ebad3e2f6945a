// Raw characters and the lexical routines that every directive shares.

#include "core/string_ids.h"
#include "core/text_compare.h"
#include "macros/macro_internal.h"

#include <algorithm>
#include <array>

// Reading passes from an include at its end straight to the one below it on the stack, then to
// byteSource, so callers see one unbroken stream. Without a byteSource the input is simply at its
// end.
int nextInputChar(MacroProcessor& processor) {
    while (!processor.includeStack.empty()) {
        std::FILE* file = processor.includeStack.back().file.get();
        int c = std::getc(file);
        if (c != EOF)
            return c;
        // getc returns EOF for a failed read as well as for the end. After a failure the include
        // stays on the stack and the caller is told the input has ended.
        if (!std::feof(file)) {
            showMessage("%s", "Read error on include file: expected EOF.");
            return kMacroEnd;
        }
        processor.includeStack.pop_back();
    }
    return processor.byteSource ? processor.byteSource() : kMacroEnd;
}

int nextCharSkippingLineBreaks(MacroProcessor& processor) {
    int c = nextRawChar(processor);
    // The flag is spent by this one call, even if no line break follows.
    if (processor.skipLineBreaks) {
        processor.skipLineBreaks = false;
        while (c == '\r' || c == '\n')
            c = nextRawChar(processor);
    }
    return c;
}

namespace {

// Letters of the Windows Western code page besides the ASCII ones.
constexpr bool isCodePageLetter(int c) {
    switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        // The two codes left out are the multiplication and division signs, which lie among the
        // accented letters.
        return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;
    }
}

// As the C locale classifies characters, in a table: asked for every
// character read.
enum CharClass : unsigned char { kWhite = 1, kNameChar = 2 };

constexpr std::array<unsigned char, 256> makeCharClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (ascii || isCodePageLetter(c))
            classes[c] |= kNameChar;
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            classes[c] |= kWhite;
    }
    return classes;
}

constexpr std::array<unsigned char, 256> kCharClasses = makeCharClasses();

bool hasClass(int c, CharClass charClass) {
    // The range test must come first: kMacroEnd is -1 and would index outside the table. Neither
    // it nor the 0 of a finished frame has a class, so loops over a class stop at both.
    return c > 0 && c < 256 && (kCharClasses[c] & charClass) != 0;
}

} // namespace

bool isMacroWhite(int c) {
    return hasClass(c, kWhite);
}

// An underscore ends a macro name: from row_1, readMacroName takes row and returns the underscore.
bool isMacroNameChar(int c) {
    return hasClass(c, kNameChar);
}

bool isIdentifierChar(int c) {
    return isMacroNameChar(c) || c == '_';
}

const char* currentMacroName(const MacroProcessor& processor) {
    if (processor.frameDepth == 0)
        return "(none)";
    return processor.frames[processor.frameDepth - 1].definition->name.c_str();
}

// Takes a character already read and returns the first that is not white, without pushing it back.
// The end of the input is reported here and becomes 0, the value that also marks a frame's end.
int skipWhite(MacroProcessor& processor, int c) {
    while (isMacroWhite(c))
        c = nextRawChar(processor);
    if (c == kMacroEnd) {
        showMessageId(kMessageStop, IDS_MACRO_PREMATURE_END, currentMacroName(processor),
                      processor.line);
        return 0;
    }
    return c;
}

// Unlike skipWhite, shows no message and hands kMacroEnd on unchanged.
static int skipPlainWhite(MacroProcessor& processor) {
    int c = nextRawChar(processor);
    while (isMacroWhite(c))
        c = nextRawChar(processor);
    return c;
}

int readMacroName(MacroProcessor& processor, std::string& name) {
    name.clear();
    int c = skipWhite(processor, nextRawChar(processor));
    while (isMacroNameChar(c)) {
        // Characters past the limit are still consumed, so an overlong name is cut and its tail is
        // not read as something else.
        if (name.size() < kMaxMacroName)
            name += static_cast<char>(c);
        c = nextRawChar(processor);
    }
    // skipWhite has already turned an end before the name into 0, so this is reached only when the
    // input ends right after a name character.
    if (c == kMacroEnd) {
        showMessageId(kMessageStop, IDS_MACRO_PREMATURE_END, "(unknown)", processor.line);
        return kMacroEnd;
    }
    return c;
}

// Empty unless the text starts with the directive itself, in any case. White space after it is
// optional.
std::string definedMacroName(std::string_view text) {
    constexpr std::string_view kDirective = "$$macro";
    std::string name;
    if (text.size() < kDirective.size() ||
        !equalTextNoCase(text.substr(0, kDirective.size()), kDirective))
        return name;
    std::size_t position = kDirective.size();
    while (position < text.size() && isMacroWhite(static_cast<unsigned char>(text[position])))
        ++position;
    for (; position < text.size(); ++position) {
        const int c = static_cast<unsigned char>(text[position]);
        if (!isMacroNameChar(c))
            break;
        if (name.size() < kMaxMacroName)
            name += static_cast<char>(c);
    }
    return name;
}

void readIdentifier(MacroProcessor& processor, std::string& name, std::size_t size) {
    name.clear();
    int c = skipPlainWhite(processor);
    while (isIdentifierChar(c)) {
        if (name.size() < size)
            name += static_cast<char>(c);
        std::string_view run = takeFrameRun(processor, [](int c) { return isIdentifierChar(c); });
        // The run is consumed whole, but only what still fits is kept: with size 8 and one
        // character in name, a run of ten adds seven. The min keeps the unsigned subtraction from
        // wrapping.
        name.append(run.substr(0, size - std::min(size, name.size())));
        c = nextRawChar(processor);
    }
    // Zero means that nothing is pushed back, so an end is never stored.
    if (c > 0)
        processor.pushedBackChar = c;
}

bool readQuotedString(MacroProcessor& processor, std::string& text) {
    text.clear();
    int quote = skipPlainWhite(processor);
    if (quote != '"' && quote != '\'')
        return false;
    for (;;) {
        int c = nextRawChar(processor);
        if (c == quote)
            break;
        // On failure, text keeps what was read so far.
        if (c == '\r' || c <= 0)
            return false;
        if (c != '\\') {
            text += static_cast<char>(c);
            continue;
        }
        int escaped = nextRawChar(processor);
        if (escaped <= 0)
            return false;
        if (escaped == '\n')
            continue;
        if (escaped == '\r') {
            // A backslash before a line break joins the lines; CR LF counts as one break, so the
            // LF is swallowed too.
            int after = nextRawChar(processor);
            if (after != '\n' && after > 0)
                processor.pushedBackChar = after;
            continue;
        }
        // Any other escaped character stands for itself, which is how the enclosing quote gets
        // into the text.
        text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : static_cast<char>(escaped);
    }
    int c = skipPlainWhite(processor);
    if (c > 0)
        processor.pushedBackChar = c;
    return true;
}

static bool isDelimiter(int c, std::string_view delimiters) {
    return c > 0 && delimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

bool readStringArgument(MacroProcessor& processor, std::string& text, std::string_view delimiters,
                        int& delimiter) {
    if (!readQuotedString(processor, text))
        return false;
    delimiter = skipWhite(processor, nextRawChar(processor));
    if (!isDelimiter(delimiter, delimiters))
        return false;
    // Escapes are already resolved here: \$(X) in the source arrives as $(X) and is replaced,
    // while \\$(X) arrives as \$(X) and is left alone.
    text = substituteDefines(processor, text);
    return true;
}

// The result depends on the delimiter alone, so an empty word can succeed.
bool readWordArgument(MacroProcessor& processor, std::string& word, std::size_t size,
                      std::string_view delimiters, int& delimiter) {
    readIdentifier(processor, word, size);
    delimiter = skipWhite(processor, nextRawChar(processor));
    return isDelimiter(delimiter, delimiters);
}

// One pass: inserted values are not scanned again, so a define cannot expand into itself. With X
// as 12, a$(X)b gives a12b; an unknown name stays as written.
std::string substituteDefines(MacroProcessor& processor, std::string_view text) {
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            result.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        if (text[i] != '$' || i + 1 >= text.size() || text[i + 1] != '(') {
            result += text[i++];
            continue;
        }
        std::size_t close = text.find(')', i + 2);
        if (close == std::string_view::npos)
            break;
        const DefineEntry* define = findDefine(processor, text.substr(i + 2, close - i - 2));
        if (define)
            result += define->value;
        else
            result.append(text.substr(i, close + 1 - i));
        i = close + 1;
    }
    // Copies the tail from an unclosed reference on; after a full pass it adds nothing.
    result.append(text.substr(i));
    return result;
}

bool isQuotedValue(std::string_view text) {
    // The size test keeps a lone quote from counting as both ends.
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}
