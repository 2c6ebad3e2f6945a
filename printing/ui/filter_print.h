#pragma once
// Printing a sheet through a text filter: the filter's output laid out as
// text pages inside the filter's margins, in its style; or, for a filter
// that writes a kind of file another program prints, handed to that program.

#include "printing/page_format.h"
#include "textformat/filter_file.h"

#include <windows.h>

#include <optional>
#include <string>

struct CharacterSheet;
class PrintJob;

// Runs the sheet's filter (the one named, else the one the sheet names or
// the user chooses) with the program's temporary directory current, keeping
// formatting lines; the filter's settings stay in the record. None when
// cancelled or failed (after the message).
std::optional<std::string> runSheetPrintFilter(CharacterSheet& sheet, FilterFile& filter,
                                               const std::string* name = nullptr);

// The margins and style the filter's header gives its text pages.
PageFormat filterPageFormat(const FilterFile& filter);

// For a filter that names an output extension: writes the text to a new
// temporary file of that extension and hands it to the program the system
// associates with it, with the verb ("print", "open"). 0 when the filter
// names no extension (the caller prints it), else 1 (handed over, or failed
// with a message).
int printThroughApplication(HWND window, const char* verb, const FilterFile& filter,
                            const std::string& text);

// Prints the filter's output as text pages in the filter's format, or hands
// it to the program that prints its kind of file. With a shared job the text
// goes into the job's document (the first print sets the job up and starts
// it; the caller ends it), else into a job of its own. 1 printed, 0 not.
int printFilterText(HWND window, const std::string& title, const FilterFile& filter,
                    const std::string& text, PrintJob* sharedJob = nullptr);

// Print | Through Filter, through the named filter or the sheet's own: 1
// printed (or handed over), 0 not.
int printThroughFilter(HWND window, CharacterSheet& sheet, PrintJob* sharedJob = nullptr,
                       const std::string* filterName = nullptr);
