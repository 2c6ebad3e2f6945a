#pragma once
// Reading script text: tokens, raw argument text, parenthesised expressions.
// Positions point into a NUL-terminated text; each reader returns the
// position after what it read, or null after a script error. Lines are
// counted in the run state as text is consumed.

#include <cstddef>
#include <string>

// The keyword's code, or -6 when the word is no keyword.
int findScriptKeyword(const std::string& word);
// The first word of the code; "" for codes without one.
const char* scriptKeywordText(int code);

// The first position that is neither white space nor inside a "#" comment.
const char* skipBlanks(const char* position);

// Reads one token into token (at most size - 1 characters) and its code.
const char* readToken(const char* position, std::string& token, std::size_t size, int& code);

// Raw text up to the first of the delimiters outside quotes; the delimiter
// found goes to found when given. Trailing white space is dropped.
const char* scanToDelimiter(const char* position, std::string& text, std::size_t size,
                            const char* delimiters, char* found = nullptr);

// The text between "(" and its matching ")".
const char* readParenExpression(const char* position, std::string& text, std::size_t size);
