/*
 * Writes the tokens of a keyword file in a text or a binary form, chosen by context.binary. In the
 * binary form numbers are 16-bit or 32-bit units and a string follows its length. In the text form
 * strings, numbers and keywords all go through writeTextString, which quotes and escapes them and
 * ends the token with a space or a line end. The writing functions return a status, and the first
 * one that is not kTokenOk stops the rest of the token; what was written before it is not taken
 * back.
 */
#include "core/host.h"
#include "core/number_text.h"
#include "keywords/keyword_buffer_internal.h"
#include "keywords/keyword_table.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Lines of the text form are broken after a token once this many
// characters stand on them.
constexpr std::int32_t kWrapColumn = 66;
// Readers take at most this many characters of a number.
constexpr std::size_t kLongestNumberText = 127;

// An empty text needs quotes to be visible as a token at all. A '$' matters only in front: "$a" is
// quoted, "a$" is not. A backslash does not call for quotes, since writeEscaped doubles it either
// way.
bool needsQuotes(std::string_view text) {
    return text.empty() || text.front() == '$' ||
           text.find_first_of(std::string_view(" \t\n\"#\r", 6)) != std::string_view::npos;
}

int writeBytes(KeywordFileContext& context, std::string_view bytes) {
    for (const char c : bytes) {
        const int status = writeByte(context, static_cast<unsigned char>(c));
        if (status != kTokenOk)
            return status;
    }
    return kTokenOk;
}

int writeEscaped(KeywordFileContext& context, char c) {
    switch (c) {
    // A newline becomes five bytes: a backslash, an n, a second backslash, then CR and LF.
    case '\n':
        // The text goes on at the start of the next file line.
        return writeBytes(context, "\\n\\\r\n");
    case '\r':
        return writeBytes(context, "\\r");
    case '"':
        return writeBytes(context, "\\\"");
    case '\\':
        return writeBytes(context, "\\\\");
    default:
        return writeByte(context, static_cast<unsigned char>(c));
    }
}

// The column is tested only after a whole token, so a line can run past the limit but no token is
// split here. At column 65 a space follows, at 66 a line end; with noWrap it is a space at any
// column.
int writeTokenEnd(KeywordFileContext& context) {
    if (context.noWrap || context.column < kWrapColumn)
        return writeByte(context, ' ');
    return writeLineEnd(context);
}

int writeTextString(KeywordFileContext& context, std::string_view text) {
    const bool quoted = needsQuotes(text);
    int status = quoted ? writeByte(context, '"') : kTokenOk;
    // The status is tested before each character, so after a failure neither the closing quote nor
    // the separator is written.
    for (std::size_t i = 0; status == kTokenOk && i < text.size(); ++i)
        status = writeEscaped(context, text[i]);
    if (status == kTokenOk && quoted)
        status = writeByte(context, '"');
    return status == kTokenOk ? writeTokenEnd(context) : status;
}

// The user is told here, which is why reportWriteFailure stays silent for kTokenTooLong.
int refuseTooLong() {
    showMessage("String too long to write out");
    return kTokenTooLong;
}

int writeBinaryString(KeywordFileContext& context, std::string_view text, bool longLength) {
    const std::uint64_t limit = longLength ? 0xFFFFFFFFu : kMaxStringLength;
    // Tested before the casts below, which would drop the high bits of a larger size and leave a
    // length that disagrees with the bytes.
    if (text.size() > limit)
        return refuseTooLong();
    int status = longLength ? writeUint32(context, static_cast<std::uint32_t>(text.size()))
                            : writeUint16(context, static_cast<std::uint16_t>(text.size()));
    return status == kTokenOk ? writeBytes(context, text) : status;
}

// The number text of a real: the program's usual form when it reads back
// as the same value, else every digit needed to do so.
std::string realText(double value) {
    std::string text = formatNumber(value);
    const double back = parseNumber(text.c_str());
    // The sign is compared as well because -0.0 == 0.0 holds. Values that are not finite keep the
    // usual form: a NaN never equals itself, so the comparison could not succeed.
    if (!std::isfinite(value) || (text.size() <= kLongestNumberText && back == value &&
                                  std::signbit(back) == std::signbit(value)))
        return text;
    char digits[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // which fit easily in 64 characters.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

} // namespace

int writeString(KeywordFileContext& context, std::string_view text, bool longLength) {
    // Keeps the short limit for the text form too, where writeTextString would not check it.
    if (!longLength && text.size() > kMaxStringLength)
        return refuseTooLong();
    return context.binary ? writeBinaryString(context, text, longLength)
                          : writeTextString(context, text);
}

// Only the binary form has a length limit here; the text form takes a text of any length, unlike
// writeString without longLength.
int writeShortLongText(KeywordFileContext& context, std::string_view text) {
    return context.binary ? writeBinaryString(context, text, false)
                          : writeTextString(context, text);
}

// Null is written as an empty string: a pair of quotes in the text form, a length of 0 in the
// binary form.
int writeString(KeywordFileContext& context, const char* text, bool longLength) {
    return writeString(context, std::string_view(text != nullptr ? text : ""), longLength);
}

int writeInt16(KeywordFileContext& context, std::int16_t value) {
    // The cast keeps the bit pattern, so -1 is written as 0xFFFF.
    if (context.binary)
        return writeUint16(context, static_cast<std::uint16_t>(value));
    return writeTextString(context, std::to_string(value));
}

int writeInt32(KeywordFileContext& context, std::int32_t value) {
    if (context.binary)
        return writeUint32(context, static_cast<std::uint32_t>(value));
    return writeTextString(context, std::to_string(value));
}

int writeReal(KeywordFileContext& context, double value) {
    if (!context.binary)
        return writeTextString(context, realText(value));
    // The low half goes first: 1.0 has the bits 0x3FF0000000000000 and is written as 0, then
    // 0x3FF00000.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int status = writeUint32(context, static_cast<std::uint32_t>(bits));
    return status == kTokenOk ? writeUint32(context, static_cast<std::uint32_t>(bits >> 32))
                              : status;
}

int writeKeyword(KeywordFileContext& context, int id) {
    if (context.binary) {
        // The range keeps 0x8000 + id within 16 bits: id 14 gives 0x800E and 0x7FFF gives 0xFFFF.
        // The binary form tests only this range, while the text form needs an entry for the id.
        if (id < 0 || id > 0x7FFF)
            return kTokenNoEntry;
        return writeUint16(context, static_cast<std::uint16_t>(0x8000 + id));
    }
    const char* text = keywordText(id);
    return text != nullptr ? writeTextString(context, text) : kTokenNoEntry;
}

// The binary form has no lines, so callers may ask for a line end without testing the form.
int writeLineEnd(KeywordFileContext& context) {
    if (context.binary)
        return kTokenOk;
    int status = writeByte(context, '\r');
    if (status == kTokenOk)
        status = writeByte(context, '\n');
    context.column = 0;
    return status;
}

// An empty text leaves out the keyword as well and counts as success.
int writeKeywordString(KeywordFileContext& context, int id, std::string_view text) {
    if (text.empty())
        return kTokenOk;
    const int status = writeKeyword(context, id);
    return status != kTokenOk ? status : writeString(context, text);
}

int writeKeywordString(KeywordFileContext& context, int id, const char* text) {
    return writeKeywordString(context, id, std::string_view(text != nullptr ? text : ""));
}

// Unlike an empty text in writeKeywordString, a value of 0 is written.
int writeKeywordInt16(KeywordFileContext& context, int id, std::int16_t value) {
    const int status = writeKeyword(context, id);
    return status != kTokenOk ? status : writeInt16(context, value);
}

int writeKeywordReal(KeywordFileContext& context, int id, double value) {
    const int status = writeKeyword(context, id);
    return status != kTokenOk ? status : writeReal(context, value);
}
