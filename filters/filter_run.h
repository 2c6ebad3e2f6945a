#pragma once
// Running a filter: the body of a loaded filter, or a text, against one
// character sheet, into named output sections that are joined into one text.
// One run at a time: the run state is program-wide.

#include "textformat/filter_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;

enum FilterSectionKind : int { kSectionHeader = 0, kSectionBody = 1, kSectionFooter = 2 };

struct FilterOutputSection {
    std::string name; // compared without case; empty: the default one of its kind
    int kind = kSectionBody;
    std::string text;
};

// The sections of one or more runs, in creation order.
struct FilterOutput {
    std::vector<FilterOutputSection> sections;
};

constexpr std::size_t kMaxSectionName = 63;

// The section of that kind and name (cut to 63 characters), made at the end
// when missing; its index in the output.
std::size_t getOutputSection(FilterOutput& output, int kind, std::string_view name);

// The default header, the body and named sections in order, the default
// footer.
std::string joinOutputSections(const FilterOutput& output);
// The same, taking the sections' texts: the largest keeps its memory.
std::string joinOutputSections(FilterOutput&& output);
void freeOutputSections(FilterOutput& output);

// What a run may take: files decide how long a loop runs and how much it
// writes. The cancel key is polled while it runs; a run that writes more than
// maxOutputBytes or runs more than maxLines lines ends with a message.
struct FilterRunLimits {
    std::size_t maxOutputBytes = std::size_t{512} << 20;
    std::uint64_t maxLines = UINT64_MAX;
};
FilterRunLimits setFilterRunLimits(const FilterRunLimits& limits);

// Runs the text (a filter body, or any text) on the sheet into the output,
// counting lines from firstLine. Formatting lines are dropped from the output
// when dropFormatting is set, otherwise passed on. 1, or 0 after the failure
// was reported (or the run ended with exit, fail or a cancel).
int runFilterText(CharacterSheet* sheet, const std::string& text, FilterOutput& output,
                  bool dropFormatting, int firstLine);

// The filter's body with its translations installed; the position reached is
// kept in the filter. 1 or 0.
int runFilterIntoSections(CharacterSheet* sheet, FilterFile& filter, FilterOutput& output,
                          bool dropFormatting);

// The joined output of one run, or none when it failed.
std::optional<std::string> runLoadedFilter(CharacterSheet* sheet, FilterFile& filter,
                                           bool dropFormatting);
std::optional<std::string> runFilterOnString(CharacterSheet* sheet, const std::string& text,
                                             bool dropFormatting, int firstLine);

// Whether a run is going on: runs do not nest.
bool filterRunInProgress();

// The file-name part of the running filter's path, or "<string>".
void setCurrentFilterName(const std::string& name);
const std::string& currentFilterName();

// The blank-sheet flag: while set every substitution writes nothing.
void setBlankCharsheetFlag(int flag);
int blankCharSheetFlag();

// Makes the sheet the one expressions of the run are evaluated against;
// returns the previous one.
CharacterSheet* setFilterCharsheet(CharacterSheet* sheet);
CharacterSheet* filterCharsheet();

// The page number that printing sets and "@pagenumber" reads.
void setFilterPageNumber(int page);
int filterPageNumber();

// The filter error report: the message, the line, "Filter Error"; it also
// marks the running script as failed. Installed at start-up.
void installFilterErrorReporter();
