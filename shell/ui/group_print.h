#pragma once
// Printing a group of character sheets into one printed document: each
// sheet through a print template or a filter, or the filter's output of all
// of them joined and printed as one text.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct GroupPrintRun {
    std::vector<std::string> paths;
    // IDM_PRINT (through print templates) or IDM_PRINT_THROUGH_FILTER.
    int command = 0;
    // The print template or filter in the source directory; empty: each
    // sheet's own.
    std::string name;
    // Polled before each sheet.
    std::function<bool()> cancelled;
    // Told each sheet's path before it is read.
    std::function<void(const std::string& path)> processing;
    // What the printed document is called (a group window's title); empty:
    // after its first sheet.
    std::string documentName;
};

// Prints each sheet in turn. A sheet that cannot be read is passed over
// after its message; one of another game system than the named template or
// filter asks whether to go on with the others; a failed print, or a cancel,
// stops the group. The paths of the sheets printed.
std::vector<std::string> printSheetGroup(HWND owner, const GroupPrintRun& run);

// Prints the joined output of the filter (its file name in the source
// directory) under the title "<filter> filter output"; with preview, it is
// shown first and printed when the user asks to from there.
void printJoinedFilterOutput(HWND owner, const std::string& filterName, const std::string& text,
                             bool preview);
