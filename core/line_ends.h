#pragma once
// Line ends as Windows text has them.

#include <string>
#include <string_view>

// The text with every line end a carriage return and a line feed: a lone
// carriage return and a lone line feed each become the pair; a pair stays.
std::string withCrLfLineEnds(std::string_view text);
