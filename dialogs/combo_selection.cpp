/*
 * Applies a combo box choice by writing the entry's value to the item's variable, running the
 * dialog's check and then recording the entry as selected. Until that last step selectedEntry
 * holds the previous choice, which a refusal restores. Line positions and entry numbers are
 * different things; the control translates between them.
 */
#include "dialogs/combo_selection.h"

#include "core/host.h"
#include "dialogs/dialog_check.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/value_messages.h"
#include "expr/expr_errors.h"
#include "expr/propagation.h"
#include "sheet/character_sheet.h"
#include "sheet/combo_entries.h"

namespace {

// The entry's value as the variable's formula; false after the expression
// error message.
bool setEntryValue(CharacterSheet& sheet, DialogItem& item, int entry) {
    const std::optional<std::string> value =
        getComboEntryValue(textOrEmpty(item.comboEntries), entry);
    if (!value) {
        showMessage("Can't get combo box value.");
        return false;
    }
    if (!item.variable || !sheet.symbols)
        return reportDialogInternalError(__LINE__);
    if (setVariableFormula(*sheet.symbols, item.variable, *value) != 0) {
        showExprError(value->c_str());
        return false;
    }
    return true;
}

void showSelectedEntry(DialogItemControls& controls, DialogItem& item) {
    controls.showComboPosition(item, controls.comboPositionOfEntry(item, item.selectedEntry));
}

} // namespace

int setComboValueFromSelection(CharacterSheet& sheet, DialogItem& item, int position) {
    if (item.kind != kDlgItemComboBox || position < 0)
        return reportDialogInternalError(__LINE__);
    DialogItemControls* controls = itemControls(item);
    const int entry = controls ? controls->comboEntryAtPosition(item, position) : -1;
    if (!setEntryValue(sheet, item, entry))
        return 0;
    if (checkDialogExpression(sheet, item.dialog)) {
        item.selectedEntry = entry;
        return 1;
    }
    // The variable already holds the refused value, so the old entry's formula is written again
    // before the list moves back to its line.
    setEntryValue(sheet, item, item.selectedEntry);
    if (controls)
        showSelectedEntry(*controls, item);
    return 0;
}

int selectComboEntryByLabel(CharacterSheet& sheet, DialogItem& item, const std::string& label) {
    const int entry = findComboEntryByLabel(textOrEmpty(item.comboEntries), label);
    if (entry < 0)
        return 0;
    if (DialogItemControls* controls = itemControls(item)) {
        // The result is not used: the label was found, so the answer is 1 even after a refusal,
        // and the line shown next is that of whichever entry ended up selected.
        setComboValueFromSelection(sheet, item, controls->comboPositionOfEntry(item, entry));
        showSelectedEntry(*controls, item);
        return 1;
    }
    // With no control the entry is taken without running the dialog's check.
    item.selectedEntry = entry;
    setEntryValue(sheet, item, entry);
    return 1;
}
