/*
 * Turns formula text into tokens, one per call, keeping no state in between: the caller passes the
 * returned position back in to get the next token. nextExprToken skips blanks and picks a reader
 * by the first character, for strings, numbers, names or operators. The reader fills in the kind
 * and its value and, on success, returns the position just past what it consumed. Names are looked
 * up among the reserved words last, so a keyword comes out with its own kind. An unclosed string
 * sets an error, while an unknown character just becomes a kTokBadChar token.
 */
#include "expr/lexer.h"

#include "core/folded_names.h"
#include "core/text_trim.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Latin-1 characters with a meaning of their own in formulas.
constexpr unsigned char kOneQuarter = 188;
constexpr unsigned char kOneHalf = 189;
constexpr unsigned char kThreeQuarters = 190;
constexpr unsigned char kMultiplicationSign = 215;

struct ReservedWord {
    std::string_view word;
    Opcode kind;
};

// The size has to match the entries: too large a count would compile and leave entries with an
// empty word.
constexpr std::array<ReservedWord, 12> kReservedWords = {{
    {"and", kOpAnd},
    {"or", kOpOr},
    {"mod", kOpMod},
    {"if", kTokIf},
    {"else", kTokElse},
    {"elseif", kTokElseIf},
    {"endif", kTokEndIf},
    {"return", kTokReturn},
    {"local", kOpDeclareLocals},
    {"while", kTokWhile},
    {"endwhile", kTokEndWhile},
    {"not", kOpNot},
}};

// Gives 0 past the end, so the readers can look ahead without checking bounds. The cast to
// unsigned lets characters above 127, such as the fractions, match their constants even where char
// is signed.
unsigned char byteAt(std::string_view text, std::size_t position) {
    return position < text.size() ? static_cast<unsigned char>(text[position]) : 0;
}

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Digits are absent because they start a number. nextExprToken admits "~" and "&" separately, as
// they start a name only before a letter or underscore.
bool isNameStart(unsigned char c) {
    return isAsciiLetter(c) || c == '_' || c == '@' || c == '`';
}

// The backquote is left out because readName handles it itself, as the start of a quoted part.
bool isNamePart(unsigned char c) {
    return isAsciiLetter(c) || isDigit(c) || c == '_' || c == '@';
}

// 0.0 doubles as the answer "not a fraction", which callers test for.
double fractionValue(unsigned char c) {
    switch (c) {
    case kOneQuarter:
        return 0.25;
    case kOneHalf:
        return 0.5;
    case kThreeQuarters:
        return 0.75;
    default:
        return 0.0;
    }
}

// The value of a run of digits and points: digits, an optional point and
// digits; a second point ends the reading.
double readDecimal(std::string_view digits) {
    std::size_t firstPoint = digits.find('.');
    if (firstPoint != std::string_view::npos) {
        std::size_t secondPoint = digits.find('.', firstPoint + 1);
        // "1.2.3" is cut to "1.2". With no second point the count is npos, which keeps the whole
        // text.
        digits = digits.substr(0, secondPoint);
    }
    bool hasDigit = false;
    for (char c : digits)
        hasDigit = hasDigit || isDigit(static_cast<unsigned char>(c));
    if (!hasDigit)
        return 0.0;
    double value = 0.0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                        std::chars_format::fixed);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return value;
}

// Takes no sign, so "-5" gives a kOpSubtract token and then the integer 5. All adjoining digits
// and points are consumed, even those readDecimal ignores, so "1.2.3" is one token worth 1.2.
std::size_t readNumber(std::string_view text, std::size_t position, ExprToken& token) {
    std::size_t end = position;
    bool hasPoint = false;
    while (isDigit(byteAt(text, end)) || byteAt(text, end) == '.') {
        hasPoint = hasPoint || text[end] == '.';
        ++end;
    }
    double value = readDecimal(text.substr(position, end - position));
    bool percentage = byteAt(text, end) == '%';
    if (percentage)
        ++end;
    // A percentage is real even when its value is whole: "100%" gives the real 1.0.
    bool real = hasPoint || percentage;
    // A fraction character joins only a number without a point: "2½" is the real 2.5, but in
    // "2.5½" the fraction is left to be the next token.
    if (!hasPoint && fractionValue(byteAt(text, end)) != 0.0) {
        value += fractionValue(byteAt(text, end));
        ++end;
        real = true;
    }
    if (percentage)
        value /= 100.0;
    // Keeps the cast to int32_t below in range, since converting a larger double would be
    // undefined. 2147483647 stays an integer and 2147483648 becomes a real.
    if (!real && value > static_cast<double>(std::numeric_limits<int32_t>::max()))
        real = true;
    if (real) {
        token.kind = kOpReal;
        token.real = value;
    } else {
        token.kind = kOpInteger;
        token.integer = static_cast<int32_t>(value);
    }
    return end;
}

// A string constant runs to the next quote of its own kind; there is no
// escape for the quote itself.
std::size_t readString(std::string_view text, std::size_t position, ExprToken& token) {
    char quote = text[position];
    std::size_t close = text.find(quote, position + 1);
    // Set before the check for the closing quote, so that a kNoPosition result can be told from
    // the end of the text, where the kind is kOpEnd.
    token.kind = kOpString;
    if (close == std::string_view::npos) {
        setExprError(kErrIllFormedString);
        return kNoPosition;
    }
    std::string_view characters = text.substr(position + 1, close - position - 1);
    token.text.clear();
    token.text.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // Only a backslash directly before "n" is special; any other backslash is kept as it
        // stands.
        if (characters[i] == '\\' && i + 1 < characters.size() && characters[i + 1] == 'n') {
            token.text += "\r\n";
            ++i;
        } else {
            token.text += characters[i];
        }
    }
    return close + 1;
}

// Quoted and plain parts run together into one name: a`b c`d gives "ab cd". The first character is
// stored unchecked, so a leading "~" or "&" stays in the text for the caller to see.
std::size_t readName(std::string_view text, std::size_t position, ExprToken& token) {
    token.kind = kTokName;
    token.text.assign(1, text[position]);
    std::size_t end = position + 1;
    // Characters beyond the limit are dropped but still scanned over, so an overlong name remains
    // a single token.
    auto keep = [&token](char c) {
        if (token.text.size() < kMaxSymbolName)
            token.text += c;
    };
    for (;;) {
        unsigned char c = byteAt(text, end);
        if (end < text.size() && isNamePart(c)) {
            keep(text[end]);
            ++end;
        } else if (c == '`') {
            // A quoted part may hold blanks and punctuation.
            ++end;
            while (end < text.size() && text[end] != '`') {
                if (byteAt(text, end) < 32) {
                    // A control character ends the formula here.
                    end = text.size();
                    break;
                }
                keep(text[end]);
                ++end;
            }
            if (end < text.size())
                ++end;
        } else {
            break;
        }
    }
    token.kind = reservedWordKind(token.text);
    return end;
}

// The operators made of one or two punctuation characters.
std::size_t readOperator(std::string_view text, std::size_t position, ExprToken& token) {
    unsigned char c = byteAt(text, position);
    unsigned char next = byteAt(text, position + 1);
    // The pairs are tried before the single characters; otherwise "<=" would come out as kOpLess
    // followed by kOpEqual.
    auto two = [&token, position](Opcode kind) {
        token.kind = kind;
        return position + 2;
    };
    if (c == '<' && next == '=')
        return two(kOpLessEqual);
    if (c == '<' && next == '>')
        return two(kOpNotEqual);
    if (c == '>' && next == '=')
        return two(kOpGreaterEqual);
    if (c == ':' && next == '=')
        return two(kOpAssignLocal);
    if (c == '!' && next == '=')
        return two(kOpNotEqual);
    switch (c) {
    case '<':
        token.kind = kOpLess;
        break;
    case '=':
        token.kind = kOpEqual;
        break;
    case '>':
        token.kind = kOpGreater;
        break;
    case ':':
        token.kind = kTokColon;
        break;
    case '!':
        token.kind = kOpNot;
        break;
    case '?':
        token.kind = kOpConditional;
        break;
    case '^':
        token.kind = kOpPower;
        break;
    case '(':
        token.kind = kTokOpenParen;
        break;
    case ')':
        token.kind = kTokCloseParen;
        break;
    case '[':
        token.kind = kOpIndex;
        break;
    case ']':
        token.kind = kTokCloseBracket;
        break;
    case '{':
        token.kind = kTokOpenBrace;
        break;
    case '}':
        token.kind = kTokCloseBrace;
        break;
    case ',':
        token.kind = kTokComma;
        break;
    case ';':
        token.kind = kTokSemicolon;
        break;
    case '+':
        token.kind = kOpAdd;
        break;
    case '-':
        token.kind = kOpSubtract;
        break;
    case '*':
    case kMultiplicationSign:
        token.kind = kOpMultiply;
        break;
    case '/':
        token.kind = kOpDivide;
        break;
    default:
        // A fraction with no digits before it is a number of its own: "½" gives the real 0.5.
        if (fractionValue(c) != 0.0) {
            token.kind = kOpReal;
            token.real = fractionValue(c);
        } else {
            token.kind = kTokBadChar;
        }
        break;
    }
    return position + 1;
}

} // namespace

Opcode reservedWordKind(std::string_view name) {
    for (const ReservedWord& reserved : kReservedWords)
        if (equalFoldedNames(reserved.word, name))
            return reserved.kind;
    return kTokName;
}

// Writes only the value field that belongs to the kind, so the others may still hold an earlier
// token's data. A token that ends the text returns text.size(); the call after that gives kOpEnd.
std::size_t nextExprToken(std::string_view text, std::size_t position, ExprToken& token) {
    for (;;) {
        while (position < text.size() && isBlank(byteAt(text, position)))
            ++position;
        token.start = position;
        token.length = 0;
        if (position >= text.size()) {
            token.kind = kOpEnd;
            return kNoPosition;
        }
        unsigned char c = byteAt(text, position);
        // "~" and "&" mark a reference to a variable's value less its bonus
        // or to its bonus; standing alone they mean nothing and are skipped.
        if (c == '~' || c == '&') {
            unsigned char next = byteAt(text, position + 1);
            if (isAsciiLetter(next) || next == '_')
                break;
            ++position;
            // Goes round again because blanks, or another stray mark, may follow the one skipped.
            continue;
        }
        break;
    }
    unsigned char c = byteAt(text, token.start);
    std::size_t end;
    if (c == '"' || c == '\'')
        end = readString(text, token.start, token);
    else if (isDigit(c) || c == '.')
        end = readNumber(text, token.start, token);
    else if (isNameStart(c) || c == '~' || c == '&')
        end = readName(text, token.start, token);
    else
        end = readOperator(text, token.start, token);
    // After an unclosed string the length stays 0, while start still points at the opening quote.
    if (end != kNoPosition)
        token.length = end - token.start;
    return end;
}
