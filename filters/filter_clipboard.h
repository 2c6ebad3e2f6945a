#pragma once
// What a filter's output puts on the clipboard: the formats and their bytes,
// decided here so that the window code only registers and places them.

#include "textformat/filter_file.h"

#include <optional>
#include <string>
#include <vector>

// The format name of plain text (CF_TEXT); every other name is registered.
inline constexpr const char* kClipboardText = "";

struct ClipboardEntry {
    std::string format;
    std::string data; // without the terminating NUL
};

// HTML in the published clipboard form ("Version:0.9" and its offsets),
// bytes of 128 and above first written as UTF-8. None after "HTML is not
// properly formatted. <body> or </body> missing." when the body is missing.
std::optional<std::string> buildCfHtml(const std::string& html);

// The entries for the output of the filter, in the order they are placed:
// by the filter's clipboard format, or, without one, RTF and text when the
// output holds formatting lines and the text alone otherwise.
std::vector<ClipboardEntry> planFilterClipboard(const FilterFile& filter,
                                                const std::string& output);
