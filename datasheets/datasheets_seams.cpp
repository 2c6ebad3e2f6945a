#include "datasheets/datasheets_seams.h"

#include "scripts/sheet_copy.h"

#include "datasheets/used_data_sheets.h"
#include "items/auto_items.h"

void installDataSheetsSeams() {
    setAutoItemDataSheetLoader([](CharacterSheet& sheet, const std::string& fileName) {
        return loadDataSheetByName(&sheet, fileName, true);
    });
    setSheetCopyDataSheetLoader([](CharacterSheet& sheet, const std::string& fileName) {
        return loadDataSheetByName(&sheet, fileName, true);
    });
}
