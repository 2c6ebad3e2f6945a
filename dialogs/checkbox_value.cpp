/*
 * Keeps a check box's state in step in three places: the variable, the item record and the
 * control. Setting from text writes them without a check. A click writes the variable first, lets
 * the dialog's check judge it, then stores the state in the item or puts the old one back.
 */
#include "dialogs/checkbox_value.h"

#include "dialogs/dialog_check.h"
#include "dialogs/dialog_controls.h"
#include "expr/propagation.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"

#include <cstdlib>

namespace {

void setVariableState(CharacterSheet& sheet, DialogItem& item, int state) {
    if (item.variable && sheet.symbols)
        setVariableValue(*sheet.symbols, item.variable, ExprValue(static_cast<int32_t>(state)));
}

} // namespace

int setCheckboxValue(CharacterSheet& sheet, DialogItem& item, const std::string& text) {
    const int state = std::strtol(text.c_str(), nullptr, 10) != 0 ? 1 : 0;
    setVariableState(sheet, item, state);
    item.checkState = static_cast<int16_t>(state);
    if (DialogItemControls* controls = itemControls(item))
        controls->showCheckState(item, state);
    return 1;
}

int commitCheckbox(CharacterSheet& sheet, DialogItem& item, int newState) {
    const int state = newState != 0 ? 1 : 0;
    if (state == item.checkState)
        return 1;
    // The check expression may read this variable, so it must hold the new state first; checkState
    // keeps the old one for a refusal.
    setVariableState(sheet, item, state);
    if (checkDialogExpression(sheet, item.dialog)) {
        item.checkState = static_cast<int16_t>(state);
        markSheetModified(&sheet, 1);
        return 1;
    }
    setVariableState(sheet, item, item.checkState);
    if (DialogItemControls* controls = itemControls(item))
        controls->showCheckState(item, item.checkState);
    return 0;
}
