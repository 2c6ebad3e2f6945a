#pragma once
// Texts of item and option records. A text may be missing, which is not the
// same as empty: files and comparisons keep the two apart.

#include <optional>
#include <string>

using ItemText = std::optional<std::string>;

// The text, or the empty text when it is missing.
inline const std::string& textOrEmpty(const ItemText& text) {
    static const std::string empty;
    return text ? *text : empty;
}

// Present and not empty: what writers write.
inline bool hasText(const ItemText& text) {
    return text && !text->empty();
}

// Both missing 0; only a missing -1; only b missing 1; else an exact
// comparison (-1, 0, 1).
int compareOptionalText(const ItemText& a, const ItemText& b);
// A missing text counts as empty; without and with regard to case.
int compareTextNoCaseOrEmpty(const ItemText& a, const ItemText& b);
int compareTextOrEmpty(const ItemText& a, const ItemText& b);

// A digit, '+', '-', '.', or a Latin-1 fraction character (codes 188-190).
bool isNumericChar(char c);
