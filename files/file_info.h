#pragma once
// What a file's head tells about it: gathered by the file-type recogniser,
// kept per file by the file catalogue.

#include <cstdint>
#include <optional>
#include <string>

struct FileInfo {
    // For keyword files their "description", else their "title".
    std::optional<std::string> description;
    std::string gameSystem;       // at most 23 characters
    std::string secondGameSystem; // the target of a conversion script
    int32_t level = 0;
    int32_t secondLevel = 0; // the target level of a conversion script
    // The format version the head names; -1 for a keyword file without one.
    int32_t version = 0;
};
