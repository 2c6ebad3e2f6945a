#pragma once
// Gives the data-sheet windows their Page Setup and Print: the listing
// prints as text pages in the data sheet's own page format.

#include <windows.h>

struct DataSheetDocument;

// "PageSetup" on the data sheet's page format, starting from the format of
// a new data sheet when it has no font yet. True when confirmed.
bool editDataSheetPageSetup(HWND owner, DataSheetDocument& document);

// Prints the listing in a print job of its own: 1 printed, 0 not.
int printDataSheetListing(HWND owner, const DataSheetDocument& document);

void installDataSheetListingPrinting();
