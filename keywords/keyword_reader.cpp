#include "core/host.h"
#include "core/number_text.h"
#include "keywords/keyword_buffer_internal.h"
#include "keywords/keyword_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Characters of a number token, as the decimal conversions read it.
constexpr std::size_t kNumberTextLimit = 127;

int nextSourceChar(KeywordFileContext& context) {
    if (context.pendingChar >= 0) {
        const int c = context.pendingChar;
        context.pendingChar = -1;
        return c;
    }
    if (context.macroSource != nullptr) {
        const int c = context.macroSource->nextChar();
        return c < 0 ? kTokenEndOfFile : c;
    }
    return readByte(context);
}

// After a carriage return: drops the line feed of a CR LF pair and keeps any
// other character for the next read.
void swallowLineFeed(KeywordFileContext& context) {
    const int c = nextSourceChar(context);
    if (c >= 0 && c != '\n')
        context.pendingChar = c;
}

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}

// The standard decimal conversion: blanks, a sign, digits up to the first
// other character; no digits give 0. Out-of-range values saturate.
std::int32_t convertInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 32);
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A character that readChar gives back unchanged and that the token goes on
// with: no line end, quote or escape, and outside quotes no blank or comment.
// A '$' or NUL may mean something to the preprocessor: it is read alone.
struct TokenCharTables {
    std::array<bool, 256> plain{};
    std::array<bool, 256> quoted{};
};

constexpr TokenCharTables makeTokenCharTables() {
    TokenCharTables tables;
    for (std::size_t c = 0; c < 256; ++c) {
        const bool special =
            c == '$' || c == '\0' || c == '\n' || c == '\r' || c == '"' || c == '\\';
        const bool wordEnd = c == ' ' || c == '\t' || c == '#';
        tables.quoted[c] = !special;
        tables.plain[c] = !special && !wordEnd;
    }
    return tables;
}

// Looked up, not switched on: every byte of every token passes here.
constexpr TokenCharTables kTokenChars = makeTokenCharTables();

bool continuesToken(unsigned char c, bool quoted) {
    return quoted ? kTokenChars.quoted[c] : kTokenChars.plain[c];
}

std::string_view peekReadyRun(KeywordFileContext& context) {
    if (context.pendingChar >= 0)
        return {};
    return context.macroSource != nullptr ? context.macroSource->peekRun() : readyBytes(context);
}

void takeReadyRun(KeywordFileContext& context, std::size_t n) {
    if (context.macroSource != nullptr)
        context.macroSource->takeRun(n);
    else
        takeBufferedBytes(context, n);
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Takes the line end at the front of what is held ready as readChar would,
// counting its line, without a trip through the source character by
// character; false, with nothing taken, where only readChar can (a carriage
// return at the end of what is ready, or a lone one).
bool takeReadyLineEnd(KeywordFileContext& context, std::string_view ready) {
    if (context.macroSource != nullptr)
        return context.macroSource->takeLineEnd();
    const std::size_t lineEnd = lineEndLength(ready);
    takeBufferedBytes(context, lineEnd);
    return lineEnd != 0;
}

// The common token, whole within the characters held ready: blanks and line
// ends, then a word ended by a blank or a line end, or a quoted text ended by
// its quote, within the limit, handed to use before it is taken. Anything
// else (a comment, an escape, the end of what is ready) leaves the rest
// unread for the character-wise reading.
template <typename Use>
bool readReadyToken(KeywordFileContext& context, std::size_t limit, const Use& use) {
    std::string_view ready = peekReadyRun(context);
    std::size_t start = 0;
    for (;;) {
        // Mostly one blank or none: a search for the set would cost a call each.
        while (start < ready.size() && isBlank(static_cast<unsigned char>(ready[start])))
            ++start;
        if (start == ready.size() || !isLineEnd(ready[start]))
            break;
        takeReadyRun(context, start);
        if (!takeReadyLineEnd(context, ready.substr(start)))
            return false;
        ready = peekReadyRun(context);
        start = 0;
    }
    if (start == ready.size())
        return false;
    const bool quoted = ready[start] == '"';
    start += quoted ? 1 : 0;
    std::size_t end = start;
    while (end < ready.size() && continuesToken(static_cast<unsigned char>(ready[end]), quoted))
        ++end;
    if (end == ready.size() || end - start > limit)
        return false;
    const char ending = ready[end];
    const bool lineEnd = !quoted && end > start && isLineEnd(ending);
    if (quoted ? ending != '"' : !isBlank(static_cast<unsigned char>(ending)) && !lineEnd)
        return false;
    use(ready.substr(start, end - start));
    if (lineEnd) {
        takeReadyRun(context, end);
        context.terminator =
            takeReadyLineEnd(context, ready.substr(end)) ? kTokenEndOfLine : readChar(context);
        return true;
    }
    takeReadyRun(context, end + 1);
    context.terminator = quoted ? kTokenQuote : ending;
    return true;
}

bool readReadyToken(KeywordFileContext& context, std::string& text, std::size_t limit) {
    return readReadyToken(context, limit, [&text](std::string_view token) {
        text.assign(token.data(), token.size());
    });
}

// Appends the characters that continue the token as far as the source holds
// them ready, up to the limit: most of a token is taken in one go.
void appendTokenRun(KeywordFileContext& context, std::string& text, bool quoted,
                    std::size_t limit) {
    if (text.size() >= limit)
        return;
    const std::string_view ready = peekReadyRun(context);
    const std::size_t most = std::min(ready.size(), limit - text.size());
    std::size_t length = 0;
    while (length < most && continuesToken(static_cast<unsigned char>(ready[length]), quoted))
        ++length;
    if (length == 0)
        return;
    text.append(ready.data(), length);
    takeReadyRun(context, length);
}

// A plain decimal integer, as most costs and totals are written: exact as a
// double, as the number parser makes it, without a copy or its conversion.
std::optional<double> plainIntegerValue(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // Fifteen digits stay below 2^53, where every integer is a double.
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    const auto real = static_cast<double>(value);
    return negative ? -real : real;
}

// The writer writes infinities and NaN as the number formatter shows them,
// and the number parser reads no such words: they are read back here.
double realFromText(std::string_view text) {
    if (const std::optional<double> integer = plainIntegerValue(text))
        return *integer;
    if (text == "inf")
        return std::numeric_limits<double>::infinity();
    if (text == "-inf")
        return -std::numeric_limits<double>::infinity();
    if (text == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    return parseNumber(std::string(text).c_str());
}

} // namespace

int readChar(KeywordFileContext& context) {
    int c = nextSourceChar(context);
    for (;;) {
        if (c < 0)
            return c;
        if (c == '\n')
            return kTokenEndOfLine;
        if (c == '\r') {
            swallowLineFeed(context);
            return kTokenEndOfLine;
        }
        if (c == '"')
            return kTokenQuote;
        if (c != '\\')
            return c;
        c = nextSourceChar(context);
        if (c == 'n')
            return '\n';
        if (c == 'r')
            return '\r';
        if (c == '\r')
            swallowLineFeed(context);
        if (c != '\r' && c != '\n')
            return c;
        // An escaped line end joins the two lines.
        c = nextSourceChar(context);
    }
}

int skipToLineEnd(KeywordFileContext& context) {
    for (;;) {
        const int c = readChar(context);
        if (c == kTokenEndOfLine)
            return kTokenEndOfLine;
        if (c < 0 && c != kTokenQuote)
            return kTokenEndOfFile;
    }
}

int skipToTokenStart(KeywordFileContext& context) {
    if (context.binary)
        showMessage("Skipping in binary file!");
    for (;;) {
        const int c = readChar(context);
        if (c == kTokenEndOfLine || isBlank(c))
            continue;
        if (c == '#') {
            if (skipToLineEnd(context) == kTokenEndOfFile)
                return kTokenEndOfFile;
            continue;
        }
        return c;
    }
}

namespace {

// The token where readReadyToken cannot take it: a character at a time.
int readTextTokenByCharacter(KeywordFileContext& context, std::string& text, TextTokenRules rules,
                             bool* truncated) {
    text.clear();
    int c = skipToTokenStart(context);
    if (c == kTokenEndOfFile || c == kTokenReadFailed) {
        context.terminator = -1;
        return c;
    }
    const int startLine = currentLineNumber(context);
    const bool quoted = c == kTokenQuote;
    if (quoted)
        c = readChar(context);
    for (;; c = readChar(context)) {
        if (c == kTokenReadFailed)
            return c;
        if (c == kTokenEndOfFile) {
            // A quoted string cut off by the end of the file is damaged.
            if (quoted && rules.reportUnterminated) {
                context.terminator = c;
                showMessage("Unterminated string on line %d of %s", startLine,
                            context.fileName.c_str());
                return kTokenReadFailed;
            }
            break;
        }
        if (quoted) {
            if (c == kTokenQuote)
                break;
            if (c == kTokenEndOfLine) {
                if (rules.reportUnterminated) {
                    context.terminator = c;
                    showMessage("Unterminated string on line %d of %s", startLine,
                                context.fileName.c_str());
                    return kTokenReadFailed;
                }
                // A long text keeps a line break typed inside its quotes.
                if (text.size() + 2 <= rules.limit) {
                    text += "\r\n";
                } else if (truncated != nullptr) {
                    *truncated = true;
                }
                continue;
            }
        } else {
            if (c == kTokenEndOfLine || isBlank(c))
                break;
            if (c == '#') {
                skipToLineEnd(context);
                break;
            }
            if (c == kTokenQuote) {
                // A quote inside a word opens the next token.
                context.pendingChar = '"';
                break;
            }
        }
        if (text.size() < rules.limit) {
            text += static_cast<char>(c);
            appendTokenRun(context, text, quoted, rules.limit);
        } else if (rules.refuseLonger) {
            context.terminator = c;
            showMessage("String too long on line %d of %s", startLine, context.fileName.c_str());
            return kTokenReadFailed;
        } else if (truncated != nullptr) {
            *truncated = true;
        }
    }
    context.terminator = c;
    return kTokenOk;
}

// A number token, converted where it is held ready without a copy.
template <typename Convert>
int readNumberToken(KeywordFileContext& context, const Convert& convert) {
    if (readReadyToken(context, kNumberTextLimit, convert))
        return kTokenOk;
    std::string text;
    const int status = readTextTokenByCharacter(context, text, {kNumberTextLimit, true}, nullptr);
    if (status == kTokenOk)
        convert(text);
    return status;
}

} // namespace

int readTextToken(KeywordFileContext& context, std::string& text, TextTokenRules rules,
                  bool* truncated) {
    if (truncated != nullptr)
        *truncated = false;
    if (!context.binary && readReadyToken(context, text, rules.limit))
        return kTokenOk;
    return readTextTokenByCharacter(context, text, rules, truncated);
}

int readBinaryStringBody(KeywordFileContext& context, std::uint32_t length, std::string& text,
                         std::size_t limit) {
    text.clear();
    // Most strings are short and wholly in the buffer already.
    const std::string_view ready = bufferedBytes(context);
    if (length <= ready.size()) {
        text.assign(ready.data(), std::min<std::size_t>(length, limit));
        context.position += static_cast<std::int32_t>(length);
        return kTokenOk;
    }
    const std::int64_t left = bytesLeft(context);
    if (left >= 0 && static_cast<std::uint64_t>(left) < length)
        return kTokenEndOfFile;
    // Where the file cannot tell its size, the bytes are read in pieces, so
    // that a damaged length cannot ask for more memory than the file holds.
    constexpr std::size_t kPiece = 65536;
    std::size_t remaining = length;
    while (remaining > 0) {
        const std::size_t piece = std::min(remaining, kPiece);
        const std::size_t kept = std::min(piece, limit - std::min(limit, text.size()));
        const std::size_t at = text.size();
        text.resize(at + piece);
        const std::int64_t n =
            takeBytes(context, reinterpret_cast<unsigned char*>(text.data() + at), piece);
        if (n < 0) {
            text.resize(at);
            return static_cast<int>(n);
        }
        text.resize(at + kept);
        remaining -= piece;
    }
    return kTokenOk;
}

int readStringToken(KeywordFileContext& context, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return kTokenReadFailed;
    buffer[0] = '\0';
    const std::size_t limit = static_cast<std::size_t>(size - 1);
    std::string text;
    int status;
    if (context.binary) {
        std::uint16_t length = 0;
        status = readUint16(context, length);
        if (status == kTokenOk && (length & 0x8000) != 0)
            status = kTokenReadFailed; // a keyword where a string belongs
        if (status == kTokenOk)
            status = readBinaryStringBody(context, length, text, limit);
    } else {
        status = readTextToken(context, text, {limit, true});
    }
    if (status != kTokenOk)
        return status;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return kTokenOk;
}

int readStringValue(KeywordFileContext& context, std::string& text) {
    text.clear();
    int status;
    if (context.binary) {
        std::uint16_t length = 0;
        status = readUint16(context, length);
        if (status == kTokenOk && (length & 0x8000) != 0)
            status = kTokenReadFailed;
        if (status == kTokenOk)
            status = readBinaryStringBody(context, length, text, length);
    } else {
        status = readTextToken(context, text, {kMaxStringLength, true, true});
    }
    return status;
}

int readAllocatedString(KeywordFileContext& context, std::string& text) {
    return readStringValue(context, text) == kTokenOk ? 1 : 0;
}

int readKeyword(KeywordFileContext& context, std::string& word, std::size_t limit) {
    if (context.binary) {
        std::uint16_t value = 0;
        const int status = readUint16(context, value);
        if (status != kTokenOk)
            return status;
        if ((value & 0x8000) == 0) {
            std::string text;
            const int bodyStatus = readBinaryStringBody(context, value, text, limit);
            if (bodyStatus == kTokenOk)
                word = std::move(text);
            return bodyStatus;
        }
        const int id = value & 0x7FFF;
        const char* name = id > 0 ? keywordText(id) : "";
        word = name != nullptr ? name : std::to_string(id);
        return id;
    }
    // Straight into the word, which the caller mostly reuses.
    if (readReadyToken(context, word, limit))
        return findFileKeywordId(word);
    std::string text;
    bool truncated = false;
    const int status = readTextTokenByCharacter(context, text, {limit, true}, &truncated);
    if (status != kTokenOk)
        return status;
    word = std::move(text);
    // A cut word must not pass for the keyword it begins with.
    return truncated ? kTokenNotKeyword : findFileKeywordId(word);
}

int readKeyword(KeywordFileContext& context, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return kTokenReadFailed;
    buffer[0] = '\0';
    std::string word;
    const int id = readKeyword(context, word, static_cast<std::size_t>(size - 1));
    if ((id < 0 && id != kTokenNotKeyword) || (id > 0 && context.binary))
        return id;
    std::memcpy(buffer, word.data(), word.size());
    buffer[word.size()] = '\0';
    return id;
}

int readInt16(KeywordFileContext& context, std::int16_t& value) {
    if (context.binary) {
        std::uint16_t bits = 0;
        const int status = readUint16(context, bits);
        if (status == kTokenOk)
            value = static_cast<std::int16_t>(bits);
        return status;
    }
    return readNumberToken(context, [&value](std::string_view text) {
        value = static_cast<std::int16_t>(convertInteger(text));
    });
}

int readInt32(KeywordFileContext& context, std::int32_t& value) {
    if (context.binary) {
        std::uint32_t bits = 0;
        const int status = readUint32(context, bits);
        if (status == kTokenOk)
            value = static_cast<std::int32_t>(bits);
        return status;
    }
    return readNumberToken(context,
                           [&value](std::string_view text) { value = convertInteger(text); });
}

int readReal(KeywordFileContext& context, double& value) {
    if (context.binary) {
        if (context.realSize == 8) {
            std::uint32_t low = 0;
            std::uint32_t high = 0;
            int status = readUint32(context, low);
            if (status == kTokenOk)
                status = readUint32(context, high);
            if (status == kTokenOk)
                value = std::bit_cast<double>(static_cast<std::uint64_t>(high) << 32 | low);
            return status;
        }
        std::uint32_t bits = 0;
        const int status = readUint32(context, bits);
        if (status == kTokenOk)
            value = std::bit_cast<float>(bits);
        return status;
    }
    return readNumberToken(context,
                           [&value](std::string_view text) { value = realFromText(text); });
}

int readScaledInt16(KeywordFileContext& context, std::int16_t& value, int filePixelsPerInch,
                    int screenPixelsPerInch) {
    const int status = readInt16(context, value);
    if (status != kTokenOk)
        return status;
    const int file = filePixelsPerInch > 0 ? filePixelsPerInch : 96;
    if (file == screenPixelsPerInch || value == -1 || screenPixelsPerInch <= 0)
        return kTokenOk;
    const double scaled = std::trunc(value * static_cast<double>(screenPixelsPerInch) / file + 0.5);
    value = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    return kTokenOk;
}
