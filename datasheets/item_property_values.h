#pragma once
// The item property sheet's readings of typed-in numbers, apart from the
// window so that their rules are tested alone.

#include <optional>
#include <string_view>

// Random pips: a whole number from -1 to 255 and nothing else.
std::optional<int> parseRandomPips(std::string_view text);
