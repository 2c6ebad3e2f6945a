#pragma once
// The Filter Name dialog: which filter (or print template) to use this time,
// asked when the "AskForFilters" preference is on.

#include <string>
#include <vector>
#include <windows.h>

struct FilterNameEntry {
    std::string name;
    std::string description;
};

// What the dialog shows and, after OK, what was chosen.
struct FilterNameChoice {
    std::string caption; // already formatted with the sheet's title
    int kind = 0;        // which choice it is: the last name chosen is offered again
                         // only for the same kind
    std::string gameSystem;
    std::vector<FilterNameEntry> entries;
    std::string proposal;
    bool offerBlankSheet = false; // print templates only
    std::string chosen;
    bool blankSheet = false;
};

// IDOK with the choice filled, or IDCANCEL. The blank-sheet flag of the
// filter runs is cleared before the dialog opens and, when the box is
// offered, set from it on OK.
INT_PTR runAskForFilterDialog(HWND owner, FilterNameChoice& choice);
