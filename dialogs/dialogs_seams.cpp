/*
 * Gives the requirement rules the function through which they put a text into a dialog field.
 */
#include "dialogs/dialogs_seams.h"

#include "dialogs/dlg_item_value.h"
#include "rules/requirement_satisfaction.h"

void installDialogsSeams() {
    setRequirementFieldSetter(
        [](CharacterSheet& sheet, DialogItem& field, const std::string& text) {
            return setDlgItemValue(sheet, field, text, true, false, nullptr);
        });
}
