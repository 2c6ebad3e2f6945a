/*
 * Moves two indexes inward past what isspace accepts, so a wholly blank text leaves them equal and
 * gives an empty string.
 */
#include "core/text_trim.h"

#include <cctype>

std::string trimWhiteSpace(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    std::size_t last = text.size();
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return std::string(text.substr(first, last - first));
}
