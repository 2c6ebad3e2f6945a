#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

MessageRecorder::MessageRecorder() : previous_(setMessagePresenter(this)) {}

MessageRecorder::~MessageRecorder() {
    setMessagePresenter(previous_);
}

int MessageRecorder::present(const MessageRequest& request) {
    messages_.push_back(request);
    if (answers_.empty())
        return kAnswerOk;
    int button = answers_.front();
    answers_.pop_front();
    return button;
}

bool MessageRecorder::takeCancelKey() {
    if (cancelPresses_ == 0)
        return false;
    --cancelPresses_;
    return true;
}

std::vector<std::string> MessageRecorder::texts() const {
    std::vector<std::string> result;
    for (const MessageRequest& message : messages_)
        result.push_back(message.text);
    return result;
}

namespace {

class UnexpectedMessageGuard : public MessagePresenter {
  public:
    int present(const MessageRequest& request) override {
        ADD_FAILURE() << "unexpected message: " << request.text;
        return kAnswerNone;
    }
};

} // namespace

void installUnexpectedMessageGuard() {
    static UnexpectedMessageGuard guard;
    setMessagePresenter(&guard);
}
