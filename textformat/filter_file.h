#pragma once
// A loaded text filter: its page settings and base style from the header
// lines, and the body that a filter run interprets. Reading and running
// filters happens above; the record lives here because formatting command
// lines change it.

#include "textformat/text_style.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FilterTranslation {
    char character = 0;
    std::string replacement;
};

enum FilterMargin { kMarginLeft, kMarginRight, kMarginTop, kMarginBottom, kMarginCount };

// Longest texts the header keeps (what the file format gives them room for).
constexpr std::size_t kFilterNameLength = 31;   // clipFormat, extension
constexpr std::size_t kFilterSystemLength = 23; // gameSystem, sheetType

struct FilterFile {
    std::string body;
    // In the order the file gives them; the first entry for a character wins.
    std::vector<FilterTranslation> translations;
    // The body offset at which the last run stopped.
    uint32_t runPosition = 0;
    int16_t margins[kMarginCount] = {};
    int16_t tabWidth = 0;
    TextStyle style;
    std::string clipFormat;
    std::string extension;
    std::string gameSystem;
    std::string sheetType;
    std::string description;
    std::string sortExpression;
    int32_t sortOrder = 0;
    int32_t samePage = 0;
    // File lines the header took, so that a run can name a body line's
    // number in the file.
    int32_t headerLines = 0;
    int32_t landscape = 0;
};
