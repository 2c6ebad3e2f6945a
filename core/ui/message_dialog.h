#pragma once
// Shows the program's messages in its own message dialog, "ShowMessageDlg":
// caption, icon, buttons and default button from the type word, and a Help
// button when the message has a help context. The host of the program
// answers the messages, the cancel key, the wait cursor and the beep so; the
// questions of the libraries above are the shell's (see ProgramHost).

#include "core/host.h"

class MessageDialogHost : public Host {
  public:
    int present(const MessageRequest& request) override;
    bool takeCancelKey() override;
    void setWaitCursor(bool on) override;
    void beep() override;
};
