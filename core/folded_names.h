#pragma once
// Names that match with ASCII letters folded to lower case and every other
// byte as it is: keywords, built-in functions and symbols. Both work at
// compile time as well, so that tables of names made when the program is
// compiled are probed with names read at run time.

#include <cstdint>
#include <string_view>

constexpr unsigned char foldAsciiLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Negative, 0 or positive; a name sorts before every longer one it begins.
constexpr int compareFoldedNames(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = foldAsciiLetter(a[i]);
        const unsigned char cb = foldAsciiLetter(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// FNV-1a of the folded bytes: names that compare equal hash alike.
constexpr std::uint32_t hashFoldedName(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ foldAsciiLetter(c)) * 16777619u;
    return hash;
}
