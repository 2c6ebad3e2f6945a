#pragma once
// One filter run over every sheet of a group into one shared output: the
// sheets are read one after the other without windows, a header or footer
// section is shared by all of them, and the bodies follow one another.

#include "textformat/filter_file.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GroupFilterRun {
    std::vector<std::string> sheetPaths;
    std::string filterPath;
    // Formatting lines are dropped for a file and kept for the clipboard.
    bool dropFormatting = true;
    // The output file's name for "outputFileName"; none: the variable goes.
    std::optional<std::string> outputFileName;
    // Polled before each sheet (each run polls the cancel key itself).
    std::function<bool()> cancelled;
    // A printed group asks "Game System Mismatch" for a sheet of another game
    // system instead of "Incompatible File".
    bool printingQuestions = false;
    // Told before the sheets are put in the order of the filter's sort
    // expression, when it has one.
    std::function<void()> sorting;
    // Told each sheet's path before it is read.
    std::function<void(const std::string& path)> processing;
};

struct GroupFilterOutcome {
    // The joined output; none when the filter could not be loaded.
    std::optional<std::string> text;
    std::size_t processed = 0;
    // Sheets left out: unreadable (reported), or of another game system or
    // whose run failed (asked whether to go on).
    std::vector<std::string> skipped;
    // The user answered No or Cancel to such a question: the sheets after
    // the last one skipped did not run.
    bool stopped = false;
    bool cancelled = false;
};

// An unreadable sheet is reported and left out; the others still run. A sheet
// of another game system or whose run fails asks whether to go on. When fewer
// sheets gave output than were listed in a run that was not cancelled,
// "Some character sheets were not processed." follows.
GroupFilterOutcome filterGroup(const GroupFilterRun& run);

// Puts the paths in the order of the filter's sort expression, evaluated in
// each sheet (descending when the sort order is not 0; equal values keep
// their order). An expression that fails is reported and the order left as
// it was. False when cancelled (the order then unchanged).
bool sortGroupSheets(std::vector<std::string>& paths, const FilterFile& filter,
                     const std::function<bool()>& cancelled);

// The paths in the order of the sort expression of the filter (a file),
// telling sorting() first when there is one: for runs that print each sheet
// through the filter on its own. A filter that cannot be loaded leaves the
// order (the printing reports it). False when cancelled.
bool sortGroupByFilter(std::vector<std::string>& paths, const std::string& filterPath,
                       const std::function<bool()>& cancelled,
                       const std::function<void()>& sorting);

// The file beside the sheet named for it with the extension (which replaces
// the sheet's own).
std::string ownOutputPath(const std::string& sheetPath, const std::string& extension);

// Each sheet filtered on its own into its own file (ownOutputPath). A file
// that cannot be written keeps its old contents and is reported; the group
// goes on. A file that would be the sheet itself, a cancel or an answer
// that stops the group ends it: false then.
bool filterGroupToOwnFiles(const GroupFilterRun& run, const std::string& extension);

// The joined output of a group into one file: appended to it, or replacing
// it (the old file kept when that fails). False after the message.
bool writeGroupOutputFile(const std::string& path, const std::string& text, bool append);

// A data sheet (".cds" or ".mds") of the source directory that a group just
// wrote is loaded again when it is loaded, so that sheets see its new items.
void reloadWrittenDataSheet(const std::string& path);
