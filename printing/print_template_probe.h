#pragma once
// Recognising a print template (.prt) by the codes at its head, for the
// file-type recogniser and the file catalogue.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PrintTemplateHead {
    std::optional<std::string> description;
    std::string gameSystem; // at most 23 characters
    int32_t level = 0;
};

// Reads the leading codes of the file's first bytes (head) while they are
// the magic, the version, the game system, the level or the description.
// True when at least one of them was read; false for a wrong magic or a
// version this program cannot read.
bool probePrintTemplateFile(std::string_view head, PrintTemplateHead& found);
