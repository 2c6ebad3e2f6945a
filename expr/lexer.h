#pragma once
// Splits formula text into tokens. Token kinds share the opcode numbering, so
// that an operator token is written to code as its own kind.

#include "expr/opcodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ExprToken {
    Opcode kind = kOpEnd;
    int32_t integer = 0; // kOpInteger
    double real = 0.0;   // kOpReal
    // kTokName and reserved words: the name as written, at most 64 characters,
    // backquotes removed. kOpString: the characters, each backslash-n pair
    // already turned into a carriage return and a line feed.
    std::string text;
    // The token's extent in the source, for messages.
    std::size_t start = 0;
    std::size_t length = 0;
};

constexpr std::size_t kNoPosition = std::string_view::npos;

// Reads the token at the position and returns the position after it. At the
// end of the text the token is kOpEnd and kNoPosition is returned; an
// unclosed string also gives kNoPosition (token kOpString, error -10 set).
std::size_t nextExprToken(std::string_view text, std::size_t position, ExprToken& token);

// The token kind of a reserved word (ASCII letters compared without case), or
// kTokName for any other name.
Opcode reservedWordKind(std::string_view name);
