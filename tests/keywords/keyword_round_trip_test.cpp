/*
 * Writes lists of typed tokens as keyword files, reads them back and converts them between the
 * text and binary forms. A token holds its kind with a number or a text, and writeToken and
 * readToken map each kind to the matching library call. Files do not say which kind comes next in
 * a way these tests rely on, so the list that was written also steers the reading. Comparing the
 * tokens shows that no value was lost, and comparing the rewritten file shows that its bytes are
 * stable.
 */
#include "core/number_text.h"
#include "keywords/keyword_table.h"
#include "tests/keywords/keyword_test_files.h"
#include "tests/support/message_recorder.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

enum class Kind { Keyword, String, Int16, Int32, Real, LongText, LongText32, Raw, LineEnd };

// A double holds each 16-bit and 32-bit integer exactly, so one number field serves the keyword
// ids, integers and reals.
struct Token {
    Kind kind;
    double number = 0;
    std::string text;

    // Plain comparison would fail for NaN, which is unequal to itself, and would take -0.0 for
    // 0.0. Here two NaNs are equal and the sign of zero counts.
    bool operator==(const Token& other) const {
        if (kind != other.kind || text != other.text)
            return false;
        return std::isnan(number)
                   ? std::isnan(other.number)
                   : number == other.number && std::signbit(number) == std::signbit(other.number);
    }
};

// GoogleTest finds this function by its name and uses it in failure messages. The text is cut at
// 40 characters because some tokens hold tens of thousands.
void PrintTo(const Token& token, std::ostream* out) {
    *out << "{kind " << static_cast<int>(token.kind) << ", " << token.number << ", \""
         << token.text.substr(0, 40) << (token.text.size() > 40 ? "...\"}" : "\"}");
}

Token keyword(int id) {
    return {Kind::Keyword, static_cast<double>(id), {}};
}
Token string(std::string text) {
    return {Kind::String, 0, std::move(text)};
}
Token int16(int value) {
    return {Kind::Int16, static_cast<double>(value), {}};
}
Token int32(std::int64_t value) {
    return {Kind::Int32, static_cast<double>(value), {}};
}
Token real(double value) {
    return {Kind::Real, value, {}};
}
Token longText(std::string text) {
    return {Kind::LongText, 0, std::move(text)};
}
Token longText32(std::string text) {
    return {Kind::LongText32, 0, std::move(text)};
}
// A raw block with the integer token that gives its length.
Token raw(std::string bytes) {
    return {Kind::Raw, 0, std::move(bytes)};
}
Token lineEnd() {
    return {Kind::LineEnd, 0, {}};
}

// Returns nothing because ASSERT_EQ can only be used in a void function. Its failure leaves this
// function but not the caller.
void writeToken(KeywordFileContext& context, const Token& token) {
    int status = kTokenOk;
    switch (token.kind) {
    case Kind::Keyword:
        status = writeKeyword(context, static_cast<int>(token.number));
        break;
    case Kind::String:
        status = writeString(context, token.text);
        break;
    case Kind::Int16:
        status = writeInt16(context, static_cast<std::int16_t>(token.number));
        break;
    case Kind::Int32:
        status = writeInt32(context, static_cast<std::int32_t>(token.number));
        break;
    case Kind::Real:
        status = writeReal(context, token.number);
        break;
    case Kind::LongText:
        status = writeLongText(context, token.text);
        break;
    case Kind::LongText32:
        status = writeLongText32(context, token.text);
        break;
    case Kind::Raw:
        // A raw block does not carry its own length in the binary form, so the length goes first
        // and readToken takes it from there.
        status = writeInt32(context, static_cast<std::int32_t>(token.text.size()));
        if (status == kTokenOk)
            status = writeRawBytes(context, token.text.data(), token.text.size());
        break;
    case Kind::LineEnd:
        status = writeLineEnd(context);
        break;
    }
    ASSERT_EQ(status, kTokenOk);
}

// Reads one token of the kind the reader expects, as a section reader does.
Token readToken(KeywordFileContext& context, Kind kind) {
    Token token{kind, 0, {}};
    int status = kTokenOk;
    switch (kind) {
    case Kind::Keyword: {
        char word[64];
        status = readKeyword(context, word, sizeof word);
        token.number = status;
        // The result is either a positive id or a status. Zero would mean a word that is no
        // keyword, and stays as it is.
        status = status > 0 ? kTokenOk : status;
        break;
    }
    case Kind::String:
        // This function reports success as 1, unlike the others, so its result is translated.
        status = readAllocatedString(context, token.text) == 1 ? kTokenOk : kTokenReadFailed;
        break;
    case Kind::Int16: {
        std::int16_t value = 0;
        status = readInt16(context, value);
        token.number = value;
        break;
    }
    case Kind::Int32: {
        std::int32_t value = 0;
        status = readInt32(context, value);
        token.number = value;
        break;
    }
    case Kind::Real:
        status = readReal(context, token.number);
        break;
    case Kind::LongText:
    case Kind::LongText32: {
        auto text = kind == Kind::LongText ? readLongText(context) : readLongText32(context);
        status = text ? kTokenOk : kTokenReadFailed;
        token.text = text.value_or("");
        break;
    }
    case Kind::Raw: {
        std::int32_t length = 0;
        status = readInt32(context, length);
        if (status == kTokenOk) {
            // The block must have its full size before the read, which writes straight into it.
            token.text.resize(static_cast<std::size_t>(length));
            status = readRawBytes(context, token.text.data(), token.text.size());
        }
        break;
    }
    // A line end is no token to the reader, so nothing is read, and the token equals the written
    // one by its kind alone.
    case Kind::LineEnd:
        break;
    }
    EXPECT_EQ(status, kTokenOk);
    return token;
}

std::string writeFile(const std::vector<Token>& tokens, bool binary) {
    KeywordWriter writer(binary);
    // The magic goes only into binary files, and it must come first because the probe looks for it
    // at the start.
    if (binary)
        writeInt32(writer.context, static_cast<std::int32_t>(kKeywordFileMagic));
    for (const Token& token : tokens)
        writeToken(writer.context, token);
    return writer.finish();
}

// Only the kinds in the expected list are used here. Its values are left for the caller to
// compare.
std::vector<Token> readFile(const std::string& bytes, const std::vector<Token>& expected,
                            bool binary) {
    // The reader starts in text mode for both forms, so the probe has to find out by itself which
    // one it is.
    KeywordReader reader(bytes, false);
    EXPECT_EQ(probeBinaryMagic(reader.context), kTokenOk);
    EXPECT_EQ(reader.context.binary, binary);
    // Has to follow the probe, which sets the size to 4 for a binary file, while the writer puts
    // out reals in eight bytes.
    reader.context.realSize = 8; // what the "realsize" keyword of such files says
    std::vector<Token> tokens;
    for (const Token& token : expected)
        tokens.push_back(readToken(reader.context, token.kind));
    char word[8];
    // A keyword read that meets the end of the file shows that no bytes are left over.
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kTokenEndOfFile);
    return tokens;
}

struct Sequence {
    const char* name;
    std::vector<Token> tokens;
};

std::vector<Sequence> sequences() {
    // One of each byte value, so the raw block includes zeros, quotes and line breaks.
    const std::string allBytes = [] {
        std::string bytes;
        for (int c = 0; c < 256; ++c)
            bytes += static_cast<char>(c);
        return bytes;
    }();
    // The strings include ones that look like something else in text form, such as "end" for a
    // keyword, "-12" for a number and "#hash" for a comment, and must come back as strings. The
    // numbers cover the integer limits, negative zero, infinities and NaN. Texts of 32767
    // characters are the longest that a two-byte length allows, and the one of 40000 needs the
    // 32-bit form. The last list puts 400 characters of words on end without a line end of its
    // own.
    return {
        {"header",
         {keyword(kKeywordVersion), int16(253), keyword(kKeywordRealsize), int16(8),
          keyword(kKeywordGamesystem), string("Fantasy RPG"), keyword(kKeywordEnd), lineEnd()}},
        {"strings that need quotes or escapes",
         {string(""), string("$x"), string("a b"), string("tab\there"), string("two\nlines"),
          string("cr\r\nlf"), string("say \"hi\""), string("#hash"), string("back\\slash\\"),
          string("trailing\\"), string("\\n"), string("\xe9t\xe9\xff"), string("end"),
          string("-12"), string("x#y"), string(std::string(32767, 's'))}},
        {"numbers",
         {int16(-32768), int16(32767), int16(0), int32(INT32_MIN), int32(INT32_MAX), real(0.1),
          real(2.5), real(-7), real(1e-10), real(123456.789012345), real(0.1234567891), real(1e300),
          real(-0.0), real(0.5000001), real(std::numeric_limits<double>::infinity()),
          real(-std::numeric_limits<double>::infinity()),
          real(std::numeric_limits<double>::quiet_NaN())}},
        {"long texts",
         {longText("Notes\r\nsecond line\r\n\r\n\"quoted\" #not a comment"),
          longText32(std::string(40000, 'x') + "\r\nend"), longText(""),
          longText(std::string(32767, 'n'))}},
        {"raw blocks", {raw(allBytes), raw(""), raw(std::string(3000, '"')), keyword(kKeywordEnd)}},
        {"long lines wrap", std::vector<Token>(40, string("word123456"))},
    };
}

// Ids without a text are left out, as the text form has no word to write for them.
std::vector<Token> everyKeyword() {
    std::vector<Token> tokens;
    for (int id = 1; id <= kMaxKeywordId; ++id)
        if (keywordText(id) != nullptr)
            tokens.push_back(keyword(id));
    return tokens;
}

} // namespace

TEST(KeywordRoundTrip, TextToBinaryToTextKeepsEveryToken) {
    auto all = sequences();
    all.push_back({"every keyword", everyKeyword()});
    for (const Sequence& sequence : all) {
        SCOPED_TRACE(sequence.name);
        const std::string text = writeFile(sequence.tokens, false);
        const auto fromText = readFile(text, sequence.tokens, false);
        EXPECT_EQ(fromText, sequence.tokens);
        // Writes the tokens as read from the text and not the original list, so a value lost in
        // the first half would also be missing here.
        const std::string binary = writeFile(fromText, true);
        const auto fromBinary = readFile(binary, sequence.tokens, true);
        EXPECT_EQ(fromBinary, sequence.tokens);
        // Getting the same text again shows that the detour through binary changed neither values
        // nor layout.
        EXPECT_EQ(writeFile(fromBinary, false), text);
    }
}

TEST(KeywordRoundTrip, BinaryToTextToBinaryKeepsEveryToken) {
    for (const Sequence& sequence : sequences()) {
        SCOPED_TRACE(sequence.name);
        const std::string binary = writeFile(sequence.tokens, true);
        // Starts from the binary form, so reals pass through their eight bytes before they are
        // turned into digits.
        const auto fromBinary = readFile(binary, sequence.tokens, true);
        const std::string text = writeFile(fromBinary, false);
        const auto fromText = readFile(text, sequence.tokens, false);
        EXPECT_EQ(fromText, sequence.tokens);
        EXPECT_EQ(writeFile(fromText, true), binary);
    }
}

TEST(KeywordRoundTrip, RealsKeepEveryDigitWhenFractionsAreShown) {
    // The setting is shared by the whole program, so it is switched back before the comparison and
    // later tests see the usual form.
    setUseFractions(true);
    // 0.5, 2.75 and -1.25 can be written as simple fractions. 0.5000001 lies close to one half and
    // must not be rounded to it.
    const std::vector<Token> tokens = {real(0.5), real(2.75), real(0.5000001), real(-1.25)};
    const auto back = readFile(writeFile(tokens, false), tokens, false);
    setUseFractions(false);
    EXPECT_EQ(back, tokens);
}
