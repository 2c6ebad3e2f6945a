/*
 * Records each message before choosing its answer: the first text rule that matches, else the next
 * answer in order, else OK.
 */
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

int MessageRecorder::present(const MessageRequest& request) {
    messages_.push_back(request);
    // A match by text uses up none of the answers in order.
    for (const AnswerByText& byText : answersByText_)
        if (request.text.find(byText.textPart) != std::string::npos)
            return byText.button;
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

int UnexpectedMessageGuard::present(const MessageRequest& request) {
    // ADD_FAILURE does not stop the test, so the caller still needs an answer.
    ADD_FAILURE() << "unexpected message: " << request.text;
    return kAnswerNone;
}
