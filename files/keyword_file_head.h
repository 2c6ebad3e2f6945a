#pragma once
// The head of a keyword file (sheet, template, data sheet, macro data
// sheet): its header string and the header keywords that describe it.

#include "files/file_info.h"

#include <optional>
#include <string>
#include <string_view>

struct KeywordFileHead {
    std::string header;
    FileInfo info; // version -1 unless the head names one
};

// Reads the head's first bytes as a keyword file, text or binary, quietly:
// none when the head cannot begin one (under four bytes, or no header
// string). The header keywords are read up to the first other keyword or a
// damaged operand.
std::optional<KeywordFileHead> readKeywordFileHead(std::string_view head);
