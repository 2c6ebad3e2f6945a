/*
 * Works out the text an edit item should show from its stored state and puts it into the control.
 * The refresh and restore functions share showStoredText and differ only in whether the text ends
 * up selected; a display format that cannot be evaluated falls back to the plain value.
 */
#include "dialogs/edit_control_text.h"

#include "core/whole_word.h"
#include "dialogs/dialog_controls.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"

namespace {

// "edittext" shows its text, "editvar" the text shown for its value.
std::string storedEditText(CharacterSheet& sheet, DialogItem& item) {
    return item.kind == kDlgItemEditVar ? getDlgItemDisplayText(sheet, item)
                                        : textOrEmpty(item.text);
}

void showStoredText(CharacterSheet& sheet, DialogItem& item, bool selectAll) {
    if (DialogItemControls* controls = itemControls(item))
        controls->showControlText(item, storedEditText(sheet, item), selectAll);
    // Cleared after the control has its text, so a mark set while that happens does not stay; an
    // item without controls is cleared too.
    item.itemFlags &= ~kDlgItemEdited;
}

} // namespace

std::string getDlgItemDisplayText(CharacterSheet& sheet, DialogItem& item) {
    ExprValue value;
    if (!item.variable || getVariableValue(item.variable, value) != 0)
        return textOrEmpty(item.text);
    std::string plain;
    formatValueToString(value, plain);
    if (item.kind != kDlgItemEditVar || !hasText(item.displayFormat))
        return plain;
    std::string expression = *item.displayFormat;
    replaceWholeWord(expression, "x", plain);
    ExprValue shown;
    if (parseExp(sheet.symbols.get(), expression, shown) < 0)
        return plain;
    std::string text;
    formatValueToString(shown, text);
    return text;
}

void refreshEditControlText(CharacterSheet& sheet, DialogItem& item) {
    showStoredText(sheet, item, false);
}

void restoreEditControlText(CharacterSheet& sheet, DialogItem& item) {
    showStoredText(sheet, item, true);
}
