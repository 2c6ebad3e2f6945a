#pragma once
// Set Copy/Print Filters: the copy filter and print template a sheet uses
// when none is chosen for the occasion.

#include <string>
#include <vector>
#include <windows.h>

// What the dialog offers and, after OK, what was chosen.
struct CopyPrintFilters {
    std::vector<std::string> copyFilters;    // "*.flt" of the sheet's game system
    std::vector<std::string> printTemplates; // "*.prt" of the sheet's game system
    std::string copyFilter;                  // shown first; the first entry (sorted) when empty
    std::string printTemplate;
};

// IDOK with the two texts of the combo boxes in copyFilter and printTemplate
// (typed names are taken too), or IDCANCEL.
INT_PTR runGetFiltersDialog(HWND owner, CopyPrintFilters& filters);
