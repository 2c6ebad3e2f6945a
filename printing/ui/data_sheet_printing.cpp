/*
 * Joins the data-sheet windows' Page Setup and Print to the text-page printing, converting the
 * sheet's stored page format for the dialog and the printer; installDataSheetListingPrinting
 * registers both.
 */
#include "printing/ui/data_sheet_printing.h"

#include "datasheets/data_sheet_document.h"
#include "datasheets/ui/data_sheet_printing_seam.h"
#include "printing/data_sheet_listing.h"
#include "printing/ui/page_setup_dialogs.h"
#include "printing/ui/text_block_pages.h"

bool editDataSheetPageSetup(HWND owner, DataSheetDocument& document) {
    // The dialog gets a local format, so cancelling leaves the document's own untouched.
    PageFormat format = pageFormatOfDataSheet(
        document.pageFormat.faceName.empty() ? newDataSheetPageFormat() : document.pageFormat);
    if (runPageSetup(owner, document.fileTitle, format) != 1)
        return false;
    storeDataSheetPageFormat(format, document.pageFormat);
    return true;
}

int printDataSheetListing(HWND owner, const DataSheetDocument& document) {
    return printFormattedText(owner, document.fileTitle, dataSheetListingText(document),
                              pageFormatOfDataSheet(document.pageFormat), false);
}

void installDataSheetListingPrinting() {
    // The registered print function returns nothing, so the lambda drops the listing's result.
    installDataSheetPrinting(
        {editDataSheetPageSetup, [](HWND owner, const DataSheetDocument& document) {
             printDataSheetListing(owner, document);
         }});
}
