#pragma once
// Shows the program's messages in the system message box.

#include "core/messages.h"

class MessageBoxPresenter : public MessagePresenter {
  public:
    int present(const MessageRequest& request) override;
    bool takeCancelKey() override;
};
