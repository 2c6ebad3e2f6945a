#include "filters/filters_seams.h"

#include "dialogs/text_item_substitution.h"
#include "filters/filter_run.h"
#include "filters/filter_variables.h"
#include "sheet/character_sheet.h"
#include "valuation/item_properties.h"

void installFiltersSeams() {
    installBuiltinFilterVariables();
    setBlankSheetFlagReader(blankCharSheetFlag);
    // A text item drawn while a filter runs on its sheet (behind its Get
    // Text dialog) shows its text as written: the run's variables are not
    // the sheet's.
    setTextItemFilterRunner(
        [](CharacterSheet& sheet, const std::string& text) -> std::optional<std::string> {
            if (!sheet.symbols || filterRunningOn(sheet))
                return std::nullopt;
            return runFilterOnString(&sheet, text, true, 0);
        });
}
