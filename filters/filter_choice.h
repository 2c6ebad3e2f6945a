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
#include <vector>

struct CharacterSheet;
struct GameSystemRecord;

// What a filter is chosen for: the chooser says so in its caption. A print
// template is chosen the same way, from the print templates.
enum class FilterUse { copy, save, print, printTemplate };

struct FilterRequest {
    FilterUse use = FilterUse::copy;
    // Save As: the extension of the chosen file; a filter that writes that
    // kind of file is proposed before the sheet's own.
    std::string outputExtension;
};

// A filter the chooser offers, with the output extension it names.
struct FilterCandidate {
    std::string name;
    std::string extension;
};

// The filter to propose: the first candidate that writes the wanted
// extension (compared without case, a leading dot ignored), else the
// sheet's own.
std::string proposedFilter(const std::vector<FilterCandidate>& candidates,
                           const std::string& wantedExtension, const std::string& sheetFilter);

struct FilterChooser {
    // A filter name for the request, proposing the sheet's own filter (or,
    // for Save As, one that writes the chosen kind); none when cancelled.
    std::function<std::optional<std::string>(CharacterSheet& sheet, const std::string& proposal,
                                             const FilterRequest& request)>
        askForFilter;
    // Set Copy/Print Filters for a sheet without a copy filter; false when
    // cancelled.
    std::function<bool(CharacterSheet& sheet)> getFilters;
};

// Set Copy/Print Filters for the sheet through the host's chooser; false
// when cancelled or when the host has none.
bool chooseSheetFilters(CharacterSheet& sheet);

// The filter (or, for printTemplate, the print template) to use this time:
// the one the user chooses when the "AskForFilters" preference is on, else
// the sheet's own, which Set Copy/Print Filters asks for first when the
// sheet has none. None when cancelled or when still none is named.
std::optional<std::string> chooseSheetFilterName(CharacterSheet& sheet,
                                                 const FilterRequest& request);

// Chooses, loads (through the $$ preprocessor, checked against the sheet)
// and runs the filter; the output, or none when cancelled or failed (after
// the message). The filter's page settings and style stay in the record.
std::optional<std::string> runCharsheetFilter(CharacterSheet& sheet, FilterFile& filter,
                                              bool dropFormatting,
                                              const std::string* name = nullptr,
                                              const FilterRequest& request = {});

// "currentFile" set to 0 in the game system's table, and "outputFileName"
// to the output file's name, or removed without one.
void setFilterFileVariables(CharacterSheet& sheet, const std::string* outputFileName);
void setFilterFileVariables(GameSystemRecord& gameSystem, const std::string* outputFileName);

// "currentFile" of the game system: how many sheets of a group run or an
// update were done before the one at work.
void setCurrentFileNumber(GameSystemRecord& gameSystem, std::size_t number);
