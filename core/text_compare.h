#pragma once
// Comparison of texts without regard to case in the user's locale, as
// Windows' lstrcmpiA does it in the Windows-1252 code page: one ordering for
// both builds, so that names sort and match alike everywhere.
//
// Letters compare first by their base letter, then by accent, then by the
// few remaining variant marks; hyphens, apostrophes, dashes and control
// characters count only when all else is equal; a soft hyphen counts never.
// "æ" equals "ae" and "ß" equals "ss". A text ends at its first NUL.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Negative, zero or positive as a sorts before, with or after b (-1, 0, 1).
// A null pointer sorts before every text, the empty one included.
int compareTextNoCase(const char* a, const char* b);
int compareTextNoCase(std::string_view a, std::string_view b);

bool equalTextNoCase(std::string_view a, std::string_view b);

// The first primary weights of a text, packed in order. Where two texts'
// prefixes differ, the texts compare as their prefixes do; equal prefixes
// leave the order to compareTextNoCase. A sort of long lists compares these
// first, so that it reads the texts themselves only where prefixes tie.
struct PrimaryPrefix {
    std::array<std::uint64_t, 3> words{};
    auto operator<=>(const PrimaryPrefix&) const = default;
};
PrimaryPrefix primaryPrefixOf(std::string_view text);

// Equal for any two texts that equalTextNoCase finds equal.
std::size_t hashTextNoCase(std::string_view text);

// For hash maps keyed by names compared this way.
struct TextNoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return hashTextNoCase(text); }
};

struct TextNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalTextNoCase(a, b); }
};
