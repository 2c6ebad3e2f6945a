#pragma once
// Recognising a text filter (.flt) by its "@gamesystem" and "@description"
// lines, for the file-type recogniser and the file catalogue.

#include <optional>
#include <string>

struct FilterHead {
    std::optional<std::string> description;
    std::string gameSystem; // at most 23 characters
};

// Reads the file's head through the $$ preprocessor until both lines have
// been seen. True when at least one of them was found; false also when the
// file cannot be opened. A macro error is reported as the preprocessor does.
bool probeFilterFile(const std::string& path, FilterHead& found);

// The output extension the filter's "@extension" line names, read through
// the $$ preprocessor within the same bounds; empty when it names none
// before its first section ("@header", "@dest") or cannot be opened.
std::string probeFilterExtension(const std::string& path);
