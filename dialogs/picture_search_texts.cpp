/*
 * Builds the strings the picture search shows and cleans a typed description; the functions keep
 * no state.
 */
#include "dialogs/picture_search_texts.h"

#include "core/file_paths.h"
#include "core/text_trim.h"
#include "dialogs/picture_keyword_index.h"

#include <algorithm>

std::string matchLineText(const KeywordIndex& index, const PictureFileEntry& entry) {
    std::string words;
    entry.keywordText(index, words);
    std::string line(fileNamePart(entry.name));
    line += ": ";
    line += words.empty() ? "(none)" : words;
    return line;
}

std::string matchCountText(int count) {
    if (count <= 0)
        return "No matches found.";
    return std::to_string(count) + (count == 1 ? " match found." : " matches found.");
}

std::string normalizeDescription(std::string_view text) {
    std::string description = trimWhiteSpace(text);
    // Only the marks go, the blanks inside the text stay: "cat, kitten #2" becomes "cat kitten 2".
    std::erase_if(description, [](char c) { return c == ',' || c == '#'; });
    return description;
}
