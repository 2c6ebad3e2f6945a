#pragma once
// Stands in for the message dialog in tests: records every message and
// answers from a table (the answer to the question whose text holds a given
// part) or, for the rest, from a script of answers in order. Installed for
// its lifetime; outside any recorder a message fails the running test.

#include "tests/support/test_host.h"

#include <deque>
#include <vector>

class MessageRecorder : public TestHost {
  public:
    // Answers for the coming messages, in order; OK once they run out.
    void answer(int button) { answers_.push_back(button); }
    // The answer to every message whose text contains the part, before the
    // answers in order.
    void answerTo(const std::string& textPart, int button) {
        answersByText_.push_back({textPart, button});
    }

    int present(const MessageRequest& request) override;

    // The next polls of the cancel key find it held this many times, the
    // throttled ones included.
    void pressCancelKey(int times = 1) {
        cancelPresses_ += times;
        expectCancelKey();
    }
    bool takeCancelKey() override;

    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }

    const std::vector<MessageRequest>& messages() const { return messages_; }
    std::vector<std::string> texts() const;
    void clear() { messages_.clear(); }

  private:
    struct AnswerByText {
        std::string textPart;
        int button;
    };

    std::vector<AnswerByText> answersByText_;
    std::deque<int> answers_;
    int cancelPresses_ = 0;
    int beeps_ = 0;
    std::vector<MessageRequest> messages_;
};

// The host at the bottom of every test program: a message nobody expected
// is a failure.
class UnexpectedMessageGuard : public Host {
  public:
    int present(const MessageRequest& request) override;
};
