#include "dialogs/value_messages.h"

#include "core/expr/expr_errors.h"
#include "core/message_ids.h"
#include "core/messages.h"

void showUninterpretableValue(const std::string& text) {
    const std::string cause = exprErrorText();
    showMessageCaption(nullptr, "Uninterpretable Value", kMessageExclamation,
                       "The value entered (%s) cannot be interpreted. Enter a number or valid "
                       "expression.\r\n\r\n(Cause: %s)",
                       text.c_str(), cause.c_str());
}

int reportDialogInternalError(int line) {
    showMessageId(kMessageStop, kInternalErrorMessage, "Dialog", line);
    return 0;
}
