#pragma once
// Running the filter a sheet asks for: the name given, or the one the user
// chooses when the "AskForFilters" preference is on, or the sheet's copy
// filter. The dialogs that choose are the window code's, installed at
// start-up.

#include "textformat/filter_file.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

struct CharacterSheet;
struct GameSystemRecord;

struct FilterChooser {
    // "Use Copy Filter for %s": a filter name, proposing the one given; none
    // when cancelled.
    std::function<std::optional<std::string>(CharacterSheet& sheet, const std::string& proposal)>
        askForFilter;
    // Set Copy/Print Filters for a sheet without a copy filter; false when
    // cancelled.
    std::function<bool(CharacterSheet& sheet)> getFilters;
};
FilterChooser setFilterChooser(FilterChooser chooser);

// Set Copy/Print Filters for the sheet through the installed chooser; false
// when cancelled or when none is installed.
bool chooseSheetFilters(CharacterSheet& sheet);

// Chooses, loads (through the $$ preprocessor, checked against the sheet)
// and runs the filter; the output, or none when cancelled or failed (after
// the message). The filter's page settings and style stay in the record.
std::optional<std::string> runCharsheetFilter(CharacterSheet& sheet, FilterFile& filter,
                                              bool dropFormatting,
                                              const std::string* name = nullptr);

// "currentFile" set to 0 in the game system's table, and "outputFileName"
// to the output file's name, or removed without one.
void setFilterFileVariables(CharacterSheet& sheet, const std::string* outputFileName);
void setFilterFileVariables(GameSystemRecord& gameSystem, const std::string* outputFileName);

// "currentFile" of the game system: how many sheets of a group run or an
// update were done before the one at work.
void setCurrentFileNumber(GameSystemRecord& gameSystem, std::size_t number);
