/*
 * Finds words by trying each position in turn and comparing letters only where both neighbours
 * allow a match. Searches and replacements share findFrom, which returns npos when nothing is
 * left; the public functions turn that into null, -1 or the end of their loop. replaceToken builds
 * its result apart and copies it back only if it fits, while replaceWholeWord edits the string in
 * place.
 */
#include "core/whole_word.h"

#include "core/host.h"
#include "core/string_ids.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Index of the first whole-word occurrence at or after start; the start
// itself counts as a word boundary.
std::size_t findFrom(std::string_view text, std::size_t start, std::string_view word) {
    // An empty word would match without taking up characters, so replaceToken would never advance
    // in its source.
    if (word.empty() || start > text.size())
        return std::string_view::npos;
    for (std::size_t i = start; i + word.size() <= text.size(); ++i) {
        // Looking for "ab" in "xab ab" rejects index 1, which follows the "x", and returns 4.
        if (i > start && isNameChar(text[i - 1]))
            continue;
        std::size_t after = i + word.size();
        if (after < text.size() && isNameChar(text[after]))
            continue;
        if (equalsIgnoringAsciiCase(text.substr(i, word.size()), word))
            return i;
    }
    return std::string_view::npos;
}

} // namespace

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '@';
}

const char* findWholeWord(const char* text, const char* word) {
    std::size_t found = findFrom(text, 0, word);
    return found == std::string_view::npos ? nullptr : text + found;
}

long findWholeWordInString(const std::string& text, std::size_t start, const std::string& word) {
    std::size_t found = findFrom(text, start, word);
    return found == std::string_view::npos ? -1 : static_cast<long>(found);
}

int replaceToken(char* buffer, std::size_t size, const char* token, const char* replacement) {
    // The search for the NUL stops at size, so a buffer without one is read as size characters.
    std::string_view source(buffer, std::find(buffer, buffer + size, '\0') - buffer);
    std::string_view tokenText(token);
    std::string result;
    int count = 0;
    try {
        result.reserve(size);
        std::size_t position = 0;
        for (;;) {
            std::size_t found = findFrom(source, position, tokenText);
            if (found == std::string_view::npos) {
                result.append(source.substr(position));
                break;
            }
            result.append(source.substr(position, found - position));
            result.append(replacement);
            ++count;
            // Continues behind the token in the source, so the replacement is not searched: "x" to
            // "x1" turns "x+x" into "x1+x1" with a count of 2.
            position = found + tokenText.size();
            if (result.size() >= size)
                break; // cannot fit any more; reported below
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
    // Equality fails too, because the NUL needs a place: a buffer of 8 takes at most 7 characters.
    if (result.size() >= size) {
        showMessage("Error in replaceToken -- temporary string too small");
        return -1;
    }
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return count;
}

int replaceWholeWord(std::string& text, const std::string& token, const std::string& replacement) {
    if (token.empty())
        return 0;
    int count = 0;
    std::size_t position = 0;
    for (;;) {
        std::size_t found = findFrom(text, position, token);
        if (found == std::string_view::npos)
            return count;
        text.replace(found, token.size(), replacement);
        ++count;
        // Jumps over the inserted text, so a replacement that contains the token cannot make the
        // loop endless.
        position = found + replacement.size();
    }
}
