#pragma once
// Setting up a data sheet's pages and printing its listing: the printing
// library sits above this one and installs both at start-up. Until then the
// data-sheet windows grey both commands.

#include <windows.h>

#include <functional>

struct DataSheetDocument;

struct DataSheetPrinting {
    // Edits the document's page format; true when confirmed.
    std::function<bool(HWND owner, DataSheetDocument& document)> pageSetup;
    // Prints the document's listing.
    std::function<void(HWND owner, const DataSheetDocument& document)> print;
};

void installDataSheetPrinting(DataSheetPrinting printing);

// What was installed; empty functions before.
const DataSheetPrinting& dataSheetPrinting();
