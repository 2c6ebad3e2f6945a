/*
 * Evaluates a dialog's check expression against the sheet's symbols, so a caller stores the new
 * value first and restores the old one on 0. Depending on the preferences, a failed check beeps or
 * shows a message that may let the user keep the value.
 */
#include "dialogs/dialog_check.h"

#include "core/host.h"
#include "core/preferences.h"
#include "dialogs/check_result.h"
#include "dialogs/unacceptable_value.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"

int checkDialogExpression(CharacterSheet& sheet, SheetDialogRecord* dialog) {
    if (!preferences().checkReq || !dialog || !hasText(dialog->checkExp))
        return 1;
    ExprValue value;
    // An expression that cannot be evaluated refuses the change, as a failed check does.
    if (parseExp(sheet.symbols.get(), *dialog->checkExp, value) < 0) {
        showMessage("Error in check expression for dialog %s", dialog->checkExp->c_str());
        return 0;
    }
    if (checkPasses(std::move(value)))
        return 1;
    if (preferences().noBadValueDlg) {
        beepWarning();
        return 0;
    }
    const std::string message = resolveCheckMessage(
        sheet, hasText(dialog->checkMsg) ? *dialog->checkMsg
                                         : "The requirements are not met by this value");
    const bool disallow = preferences().disallowIfNotSatisfied;
    const int answer = showUnacceptableValue(nullptr, dialog->focusControl, message, disallow);
    // With disallow on, no answer keeps the value.
    return !disallow && answer == kAnswerOk;
}
