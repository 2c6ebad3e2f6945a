#pragma once
// White space: telling it apart and cutting it from both ends of a text.

#include <string>
#include <string_view>

// Space, tab, line feed, vertical tab, form feed or carriage return: the
// white space of the C locale, whatever locale the program runs in.
constexpr bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Cuts white space, as isspace knows it, from both ends.
std::string trimWhiteSpace(std::string_view text);
