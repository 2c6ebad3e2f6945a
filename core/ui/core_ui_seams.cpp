/*
 * Hands out the address of a function-local static, so the message presenter stays valid after the
 * call returns.
 */
#include "core/ui/core_ui_seams.h"

#include "core/ui/message_dialog.h"

void installCoreUiSeams() {
    static MessageDialogPresenter messageDialogs;
    setMessagePresenter(&messageDialogs);
}
