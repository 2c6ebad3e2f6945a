/*
 * Gives a dialog item a new value according to its kind: checkboxes and combo boxes hand the text
 * to their own setters, edit texts store it, and edit variables first take it through
 * storeEditVarValue. There the text is interpreted, range-checked, made the variable's formula and
 * then tested by the dialog's check, and a step that fails ends the work with 0. The item's own
 * text is written only after all of that, because until then it is the copy from which a rejected
 * formula is put back. An accepted change marks the sheet modified.
 */
#include "dialogs/dlg_item_value.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/whole_word.h"
#include "dialogs/check_result.h"
#include "dialogs/checkbox_value.h"
#include "dialogs/combo_selection.h"
#include "dialogs/dialog_check.h"
#include "dialogs/dlg_item_font.h"
#include "dialogs/edit_control_text.h"
#include "dialogs/edit_var_input.h"
#include "dialogs/unacceptable_value.h"
#include "dialogs/value_messages.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "valuation/list_totals.h"

#include <algorithm>
#include <cstdio>

namespace {

// Shows the hourglass for as long as the object lives, so each return after its construction takes
// it away. Copying is deleted because a copy's destructor would call showHourglass(false) a second
// time.
class HourglassShown {
  public:
    HourglassShown() { showHourglass(true); }
    ~HourglassShown() { showHourglass(false); }
    HourglassShown(const HourglassShown&) = delete;
    HourglassShown& operator=(const HourglassShown&) = delete;
};

void setRefused(bool* refused, bool value) {
    if (refused)
        *refused = value;
}

// A value typed as the very number shown needs no work.
bool isPlainNumber(const std::string& text) {
    // Only the characters are looked at, so "1-2" and an empty text count as plain too.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}

// The refused value's text leaves the control: it shows what is stored.
int restoreControl(CharacterSheet& sheet, DialogItem& item) {
    restoreEditControlText(sheet, item);
    return 0;
}

int refuseUninterpretable(CharacterSheet& sheet, DialogItem& item, const std::string& text) {
    showUninterpretableValue(text);
    return restoreControl(sheet, item);
}

// Refers to texts inside the item or its dialog, which must outlive it.
struct RangeCheck {
    const ItemText& expression;
    const ItemText& message;
};

// The item's own check, else the dialog's default one.
RangeCheck rangeCheckOf(const DialogItem& item) {
    // Expression and message come from the same owner: an item's check without a message does not
    // borrow the dialog's message.
    if (hasText(item.checkExp) || !item.dialog)
        return {item.checkExp, item.checkMsg};
    return {item.dialog->defCheckExp, item.dialog->defCheckMsg};
}

std::string outOfRangeMessage(CharacterSheet& sheet, const DialogItem& item,
                              const ItemText& checkMsg, const std::string& text) {
    if (hasText(checkMsg))
        return resolveCheckMessage(sheet, *checkMsg);
    char buffer[128];
    // snprintf cuts the message to 127 characters when the value or the name is long.
    std::snprintf(buffer, sizeof buffer,
                  "The value entered (%s) is not in the acceptable range for %s.", text.c_str(),
                  textOrEmpty(item.name).c_str());
    return buffer;
}

// 1 when the range check passes or the user keeps the value; 0 when the
// control has been restored. An empty text is checked (and stored) as "0".
int passesRangeCheck(CharacterSheet& sheet, DialogItem& item, std::string& text, bool* refused) {
    const RangeCheck rangeCheck = rangeCheckOf(item);
    if (!preferences().checkReq || !hasText(rangeCheck.expression))
        return 1;
    // The caller's text is changed too, so the "0" that was checked is the one stored; with no
    // check to run, an empty text stays empty.
    if (text.empty())
        text = "0";
    std::string expression = *rangeCheck.expression;
    replaceWholeWord(expression, "x", text);
    // A check that names the field's own variable means the value typed,
    // not the one it replaces.
    if (hasText(item.name))
        replaceWholeWord(expression, *item.name, text);
    ExprValue value;
    if (parseExp(sheet.symbols.get(), expression, value) < 0) {
        showMessage("Bad check expression in %s", textOrEmpty(item.name).c_str());
        return restoreControl(sheet, item);
    }
    if (checkPasses(std::move(value)))
        return 1;
    // This way out leaves refused as it was; the user gets a beep and the stored text back.
    if (preferences().noBadValueDlg) {
        beepWarning();
        return restoreControl(sheet, item);
    }
    const std::string message = outOfRangeMessage(sheet, item, rangeCheck.message, text);
    const bool disallow = preferences().disallowIfNotSatisfied;
    // With disallow set, even OK does not keep the value.
    if (showUnacceptableValue(nullptr, item.window, message, disallow) == kAnswerOk && !disallow)
        return 1;
    setRefused(refused, true);
    return restoreControl(sheet, item);
}

// Steps that make the text the variable's formula; 1 with text the value to
// keep, 0 when refused (the control then shows what is stored).
int storeEditVarValue(CharacterSheet& sheet, DialogItem& item, std::string& text, bool check,
                      bool interpret, bool* refused) {
    if (!item.variable || !sheet.symbols)
        return reportDialogInternalError(__LINE__);
    // What was typed has the shape of the display format, so the value to store has to be worked
    // out of it first; the range check below sees that value.
    if (interpret && hasText(item.displayFormat)) {
        std::string value;
        if (!interpretEditVarInput(sheet, item, text, value))
            return restoreControl(sheet, item);
        text = std::move(value);
    }
    if (check && !passesRangeCheck(sheet, item, text, refused))
        return 0;
    SymbolTable& table = *sheet.symbols;
    bool stored = false;
    {
        // Every item whose cost reads the variable changes with it: their
        // lists are totalled once, before the dialog's check reads them.
        BatchedListTotals batch(BatchSumming::asRecordsChange);
        stored = setVariableFormula(table, item.variable, text) == 0;
        // The formula is replaced by its present value, so later changes to variables it read no
        // longer reach it, and text becomes that value: "2+3" is kept as "5".
        if (stored && item.hasFlag(kDlgItemForceConst)) {
            ExprValue value;
            stored = getVariableValue(item.variable, value) == 0 &&
                     setVariableValue(table, item.variable, value) == 0;
            if (stored)
                formatValueToString(value, text);
        }
    }
    if (!stored)
        return refuseUninterpretable(sheet, item, text);
    if (!checkDialogExpression(sheet, item.dialog)) {
        setRefused(refused, true);
        BatchedListTotals batch(BatchSumming::asRecordsChange);
        // item.text still holds the former text here, since setDlgItemValue overwrites it only
        // after this function returns 1.
        setVariableFormula(table, item.variable, textOrEmpty(item.text));
        return 0;
    }
    return 1;
}

} // namespace

int setDlgItemValue(CharacterSheet& sheet, DialogItem& item, const std::string& text, bool check,
                    bool interpret, bool* refused) {
    setRefused(refused, false);
    item.itemFlags &= ~kDlgItemEdited;
    switch (item.kind) {
    case kDlgItemCheckbox:
        setCheckboxValue(sheet, item, text);
        item.itemFlags &= ~kDlgItemEdited;
        markSheetModified(&sheet, 1);
        return 1;
    case kDlgItemEditText:
        if (text == textOrEmpty(item.text))
            return 1;
        break;
    case kDlgItemEditVar:
        // An unchanged formula is not skipped: it goes through the checks again, as what it reads
        // may have changed.
        if (isPlainNumber(text) && text == textOrEmpty(item.text))
            return 1;
        break;
    case kDlgItemComboBox:
        if (!selectComboEntryByLabel(sheet, item, text)) {
            showMessageCaption(nullptr, "Set Error", kMessageExclamation,
                               "Unable to set the value of combo box %s. to %s",
                               textOrEmpty(item.name).c_str(), text.c_str());
            return 0;
        }
        item.itemFlags &= ~kDlgItemEdited;
        markSheetModified(&sheet, 1);
        return 1;
    default:
        showMessageId(kMessageStop, IDS_EDITED_WRONG_TYPE, static_cast<int>(item.kind));
        return 0;
    }
    HourglassShown hourglass;
    std::string value = text;
    if (item.kind == kDlgItemEditVar &&
        !storeEditVarValue(sheet, item, value, check, interpret, refused))
        return 0;
    item.text = std::move(value);
    // Compares item.text with the default, so it has to follow the assignment.
    if (item.kind == kDlgItemEditVar)
        updateDefaultValueFont(item);
    setSheetModified(&sheet, 1, &item, kChangeDialogField);
    item.itemFlags &= ~kDlgItemEdited;
    return 1;
}

int applyDlgItemDefault(CharacterSheet& sheet, DialogItem& item, bool* refused) {
    if (!item.defaultText) {
        setRefused(refused, false);
        return 1;
    }
    // interpret is false: the default is already the text to store, not input in the display
    // format's shape.
    return setDlgItemValue(sheet, item, *item.defaultText, true, false, refused);
}

void markDlgItemChanged(DialogItem& item) {
    item.itemFlags |= kDlgItemEdited;
}
