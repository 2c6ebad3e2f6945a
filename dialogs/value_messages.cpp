/*
 * Shows two messages, one completed with the latest expression error, the other with the caller's
 * line number.
 */
#include "dialogs/value_messages.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "expr/expr_errors.h"

void showUninterpretableValue(const std::string& text) {
    // The named string keeps the pointer from c_str valid until the call returns.
    const std::string cause = exprErrorText();
    showMessageCaption(nullptr, "Uninterpretable Value", kMessageExclamation,
                       "The value entered (%s) cannot be interpreted. Enter a number or valid "
                       "expression.\r\n\r\n(Cause: %s)",
                       text.c_str(), cause.c_str());
}

int reportDialogInternalError(int line) {
    showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Dialog", line);
    return 0;
}
