#pragma once
// Cutting white space (as isspace knows it) from both ends of a text.

#include <string>
#include <string_view>

std::string trimWhiteSpace(std::string_view text);
