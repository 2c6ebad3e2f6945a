/*
 * Feeds short texts to nextExprToken and checks the token it fills in and the position it returns.
 * Most tests go through firstToken, which reads a single token from position 0, so the returned
 * position equals the number of characters consumed. The last three tests call nextExprToken
 * directly; there a returned position is the start for the next call, until kNoPosition ends the
 * walk.
 */
#include "expr/lexer.h"

#include "expr/expr_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands back the token and, if asked, the position after it, which is kNoPosition when the lexer
// has nowhere to go on from.
ExprToken firstToken(const std::string& text, std::size_t* next = nullptr) {
    ExprToken token;
    std::size_t position = nextExprToken(text, 0, token);
    if (next != nullptr)
        *next = position;
    return token;
}

} // namespace

// A bad character still yields a token and consumes one character, so a caller moves past it.
TEST(Lexer, ReadsOperators) {
    const struct {
        const char* text;
        Opcode kind;
        std::size_t length;
    } cases[] = {
        {"<=", kOpLessEqual, 2},    {"<>", kOpNotEqual, 2},   {">=", kOpGreaterEqual, 2},
        {":=", kOpAssignLocal, 2},  {"!=", kOpNotEqual, 2},   {"<", kOpLess, 1},
        {"=", kOpEqual, 1},         {">", kOpGreater, 1},     {":", kTokColon, 1},
        {"!", kOpNot, 1},           {"?", kOpConditional, 1}, {"^", kOpPower, 1},
        {"(", kTokOpenParen, 1},    {")", kTokCloseParen, 1}, {"[", kOpIndex, 1},
        {"]", kTokCloseBracket, 1}, {"{", kTokOpenBrace, 1},  {"}", kTokCloseBrace, 1},
        {",", kTokComma, 1},        {";", kTokSemicolon, 1},  {"+", kOpAdd, 1},
        {"-", kOpSubtract, 1},      {"*", kOpMultiply, 1},    {"\xD7", kOpMultiply, 1},
        {"/", kOpDivide, 1},        {"|", kTokBadChar, 1},    {"\xC8", kTokBadChar, 1},
        {"#", kTokBadChar, 1},
    };
    for (const auto& c : cases) {
        std::size_t next = 0;
        ExprToken token = firstToken(c.text, &next);
        EXPECT_EQ(token.kind, c.kind) << c.text;
        EXPECT_EQ(next, c.length) << c.text;
    }
}

// The kind depends on range as well as spelling: 2147483647 is the last integer, and one more
// turns real. A percent sign belongs to the number and divides by 100, so "50%" gives 0.5 from
// three characters.
TEST(Lexer, ReadsNumbers) {
    const struct {
        const char* text;
        Opcode kind;
        double value;
        std::size_t length;
    } cases[] = {
        {"12", kOpInteger, 12, 2},
        {"2147483647", kOpInteger, 2147483647.0, 10},
        {"2147483648", kOpReal, 2147483648.0, 10},
        {"4000000000", kOpReal, 4000000000.0, 10},
        {"2.5", kOpReal, 2.5, 3},
        {".5", kOpReal, 0.5, 2},
        {"5.", kOpReal, 5.0, 2},
        {"1.2.3", kOpReal, 1.2, 5}, // a second point ends the value, not the token
        {".", kOpReal, 0.0, 1},
        {"50%", kOpReal, 0.5, 3},
        {"1.5%", kOpReal, 0.015, 4},
        {"3\xBD", kOpReal, 3.5, 2},
        {"3\xBC", kOpReal, 3.25, 2},
        {"3\xBE", kOpReal, 3.75, 2},
        {"\xBD", kOpReal, 0.5, 1},
        {"2.5\xBD", kOpReal, 2.5, 3}, // the fraction sign stands alone after a point
        {"7abc", kOpInteger, 7, 1},
    };
    for (const auto& c : cases) {
        std::size_t next = 0;
        ExprToken token = firstToken(c.text, &next);
        EXPECT_EQ(token.kind, c.kind) << c.text;
        // The kind says which field holds the number. A double represents each 32-bit integer
        // exactly, so one comparison serves both.
        double value = token.kind == kOpInteger ? token.integer : token.real;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(next, c.length) << c.text;
    }
}

TEST(Lexer, ReadsStrings) {
    EXPECT_EQ(firstToken("'it'").text, "it");
    EXPECT_EQ(firstToken("\"it's\"").text, "it's");
    EXPECT_EQ(firstToken("'say \"hi\"'").text, "say \"hi\"");
    // The text holds a backslash and an n, which become CR LF. The backslash and t in the next
    // check stay two characters.
    EXPECT_EQ(firstToken("'a\\nb'").text, "a\r\nb");
    EXPECT_EQ(firstToken("'a\\tb'").text, "a\\tb");
    ExprToken token = firstToken("''");
    EXPECT_EQ(token.kind, kOpString);
    EXPECT_EQ(token.text, "");

    // Clearing the error first shows that the unclosed quote raised it. The token is still a
    // string although the position is kNoPosition, so that position alone doesn't mean a complete
    // text.
    setExprError(kExprOk);
    std::size_t next = 0;
    token = firstToken("'abc", &next);
    EXPECT_EQ(next, kNoPosition);
    EXPECT_EQ(token.kind, kOpString);
    EXPECT_EQ(lastExprError(), kErrIllFormedString);
}

// Keywords match whole words in any case, while the token keeps the spelling as typed. Backquotes
// inside a name count towards the length but not the name: "a`b c`" consumes 6 characters and
// gives the 4 of "ab c".
TEST(Lexer, ReadsNames) {
    const struct {
        std::string text;
        Opcode kind;
        std::string name;
        std::size_t length;
    } cases[] = {
        {"strength+1", kTokName, "strength", 8},
        {"_a1@b", kTokName, "_a1@b", 5},
        {"@notes", kTokName, "@notes", 6},
        {"a`b c`", kTokName, "ab c", 6},
        {"a`b c`d", kTokName, "ab cd", 7},
        {"`ab", kTokName, "`ab", 3}, // a leading backquote is kept
        {"a`b", kTokName, "ab", 3},  // an open quoted part ends with the text
        {"~x", kTokName, "~x", 2},
        {"&_x", kTokName, "&_x", 3},
        {"AND", kOpAnd, "AND", 3},
        {"Or", kOpOr, "Or", 2},
        {"mod", kOpMod, "mod", 3},
        {"not", kOpNot, "not", 3},
        {"If", kTokIf, "If", 2},
        {"elseif", kTokElseIf, "elseif", 6},
        {"else", kTokElse, "else", 4},
        {"endif", kTokEndIf, "endif", 5},
        {"return", kTokReturn, "return", 6},
        {"local", kOpDeclareLocals, "local", 5},
        {"while", kTokWhile, "while", 5},
        {"EndWhile", kTokEndWhile, "EndWhile", 8},
        {"ifx", kTokName, "ifx", 3},
        {"max", kTokName, "max", 3}, // built-ins are names to the lexer
    };
    for (const auto& c : cases) {
        std::size_t next = 0;
        ExprToken token = firstToken(c.text, &next);
        EXPECT_EQ(token.kind, c.kind) << c.text;
        EXPECT_EQ(token.text, c.name) << c.text;
        EXPECT_EQ(next, c.length) << c.text;
    }
}

// All 70 characters are consumed though 64 are kept; otherwise the other six would come back as a
// second name.
TEST(Lexer, KeepsTheFirst64CharactersOfALongName) {
    std::string name(70, 'n');
    std::size_t next = 0;
    ExprToken token = firstToken(name + " + 1", &next);
    EXPECT_EQ(token.text, std::string(64, 'n'));
    EXPECT_EQ(next, 70u);
}

// The name token returns the text's size, not kNoPosition; only the call after it reports the end.
TEST(Lexer, ControlCharacterInQuotedNamePartEndsTheText) {
    std::string text = "a`b\nc` + 1";
    ExprToken token;
    std::size_t next = nextExprToken(text, 0, token);
    EXPECT_EQ(token.text, "ab");
    EXPECT_EQ(next, text.size());
    EXPECT_EQ(nextExprToken(text, next, token), kNoPosition);
    EXPECT_EQ(token.kind, kOpEnd);
}

TEST(Lexer, SkipsBlanksAndLoneReferenceMarks) {
    std::string text = " \t\r\n\v\f~ & 5";
    ExprToken token;
    std::size_t next = nextExprToken(text, 0, token);
    EXPECT_EQ(token.kind, kOpInteger);
    EXPECT_EQ(token.integer, 5);
    // The start is counted from the beginning of the text, past the skipped blanks and marks.
    EXPECT_EQ(token.start, text.size() - 1);
    EXPECT_EQ(nextExprToken(text, next, token), kNoPosition);
    EXPECT_EQ(token.kind, kOpEnd);

    EXPECT_EQ(nextExprToken("  \n ", 0, token), kNoPosition);
    EXPECT_EQ(token.kind, kOpEnd);
}

TEST(Lexer, WalksAWholeFormula) {
    std::string text = "a<=b<>'x'";
    std::vector<Opcode> kinds;
    ExprToken token;
    // The kind is stored before the position is tested, so kOpEnd is recorded too. The closing 'x'
    // ends exactly at the end of the text and must still return a real position, or the loop would
    // stop before kOpEnd.
    for (std::size_t position = 0; position != kNoPosition;) {
        position = nextExprToken(text, position, token);
        kinds.push_back(token.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Opcode>{kTokName, kOpLessEqual, kTokName, kOpNotEqual, kOpString,
                                          kOpEnd}));
}
