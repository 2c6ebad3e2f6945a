/*
 * Keeps one DataSheetPrinting for the whole program, empty at first use, which
 * installDataSheetPrinting replaces and dataSheetPrinting lends out.
 */
#include "datasheets/ui/data_sheet_printing_seam.h"

#include <utility>

namespace {

DataSheetPrinting& installed() {
    static DataSheetPrinting printing;
    return printing;
}

} // namespace

void installDataSheetPrinting(DataSheetPrinting printing) {
    installed() = std::move(printing);
}

const DataSheetPrinting& dataSheetPrinting() {
    return installed();
}
