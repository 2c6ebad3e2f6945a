/*
 * Reads a typed-in number strictly, giving no value for text it can't use whole.
 */
#include "datasheets/item_property_values.h"

#include <charconv>

std::optional<int> parseRandomPips(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12x" stops short of the end and "256" is out of range, so both are refused.
    if (text.empty() || error != std::errc() || stop != end || value < -1 || value > 255)
        return std::nullopt;
    return value;
}
