#pragma once
// External converters: ".csx" descriptions in the source directory name a
// program that turns a file of a foreign character format into a sheet of
// ours, the open-file filter that offers such files, and the template and
// conversion script the converter's output is carried through.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ConversionEntry {
    std::string extension;    // the filter pattern, such as "*.hero"
    std::string templateName; // empty: the output's own template
    std::string application;  // relative to the source directory
    std::string description;  // the filter's text in the open dialog
    std::string scriptName;   // empty: none
};

using ConversionEntries = std::vector<ConversionEntry>;

// The description an ini file gives, or none when it lacks Extension,
// Application or Description, names a program or script that is not there,
// or names one outside the source directory.
std::optional<ConversionEntry> readConversionDescription(const std::string& path,
                                                         const std::string& sourceDirectory);

// Every usable ".csx" description of the directory, in name order.
ConversionEntries loadConversionDescriptions(const std::string& directory);

// The program's current descriptions (read at start-up and after Unload All
// Data Sheets).
ConversionEntries& conversionEntries();
void freeConversionEntries();

// The base filter (description and pattern pairs, each ended by a NUL, the
// whole ended by an empty text) with one pair per entry added.
std::string buildConversionFilter(std::string_view baseFilter, const ConversionEntries& entries);

// The first entry whose extension is the path's (without case); none for a
// file name without a dot.
const ConversionEntry* findConversionEntry(const ConversionEntries& entries, std::string_view path);

// The converter's command line: the program, the foreign file, the output
// and the error file, each in double quotes. Empty when a path holds a
// double quote, which no quoting could carry.
std::string converterCommandLine(const std::string& program, const std::string& foreignFile,
                                 const std::string& outputFile, const std::string& errorFile);
