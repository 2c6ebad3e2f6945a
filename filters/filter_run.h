#pragma once
// Running a filter: the body of a loaded filter, or a text, against one
// character sheet, into named output sections that are joined into one text.
// Each entry point makes the run it starts and passes it down: runs keep
// nothing between them, and a run may start inside another.

#include "textformat/filter_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;
class ExprValue;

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

// What the entry point tells a run besides its text.
struct FilterRunSettings {
    // The file-name part of the filter's path, or "<string>".
    std::string filterName = "<string>";
    FilterRunLimits limits;
    // The page that printing builds, which "@pagenumber" reads.
    int pageNumber = 0;
    // A print of a blank sheet: every substitution writes nothing and lists
    // read as empty.
    int blankSheet = 0;
};

// The joined output of one run, or none when it failed (after the message,
// or when the run ended with exit, fail or a cancel). Formatting lines are
// dropped from the output when dropFormatting is set, otherwise passed on.
// A loaded filter's body runs with its translations installed, and the
// position reached is kept in the filter.
std::optional<std::string> runLoadedFilter(CharacterSheet* sheet, FilterFile& filter,
                                           bool dropFormatting,
                                           const FilterRunSettings& settings = {});
// The same into sections of an output that may hold earlier runs'; 1 or 0.
int runFilterIntoSections(CharacterSheet* sheet, FilterFile& filter, FilterOutput& output,
                          bool dropFormatting, const FilterRunSettings& settings = {});
// Any text, its lines counted from firstLine.
std::optional<std::string> runFilterOnString(CharacterSheet* sheet, const std::string& text,
                                             bool dropFormatting, int firstLine,
                                             const FilterRunSettings& settings = {});

// Whether a condition's value counts as true: a non-empty text, a number
// whose integer part is not 0.
bool filterConditionTrue(const ExprValue& value);

// Whether a run is going on over the sheet's symbols.
bool filterRunningOn(const CharacterSheet& sheet);

// The blank-sheet choice of a print, which printing gives its runs: the
// print template chooser sets it and printing clears it when the print
// ends.
void setBlankCharsheetFlag(int flag);
int blankCharSheetFlag();
