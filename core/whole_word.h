#pragma once
// Search and replacement of whole words in formula texts. A word matches
// without regard to the case of ASCII letters when neither neighbour is a
// name character (letter, digit, "_" or "@").

#include <cstddef>
#include <string>

bool isNameChar(char c);

// Position of the first whole-word occurrence of word in text, or null.
const char* findWholeWord(const char* text, const char* word);

// Index of the first occurrence at or after start, or -1. The character
// before start is not looked at.
long findWholeWordInString(const std::string& text, std::size_t start, const std::string& word);

// Replaces every occurrence of token in the NUL-terminated buffer of the
// given size. Returns the count, or -1 (buffer unchanged, reported) when the
// result would not fit.
int replaceToken(char* buffer, std::size_t size, const char* token, const char* replacement);

// Replaces every occurrence of token; the text grows as needed. Replacements
// are never searched again. Returns the count.
int replaceWholeWord(std::string& text, const std::string& token, const std::string& replacement);
