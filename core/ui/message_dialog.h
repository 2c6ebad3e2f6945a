#pragma once
// Shows the program's messages in its own message dialog, "ShowMessageDlg":
// caption, icon, buttons and default button from the type word, and a Help
// button when the message has a help context.

#include "core/messages.h"

class MessageDialogPresenter : public MessagePresenter {
  public:
    int present(const MessageRequest& request) override;
    bool takeCancelKey() override;
    void setWaitCursor(bool on) override;
    void beep() override;
};
