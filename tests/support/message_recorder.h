#pragma once
// Stands in for the message dialog in tests: records every message and
// answers from a script. Installed for its lifetime; outside any recorder a
// message fails the running test.

#include "core/messages.h"

#include <deque>
#include <vector>

class MessageRecorder : public MessagePresenter {
  public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers for the coming messages, in order; OK once they run out.
    void answer(int button) { answers_.push_back(button); }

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
    MessagePresenter* previous_;
    std::deque<int> answers_;
    int cancelPresses_ = 0;
    int beeps_ = 0;
    std::vector<MessageRequest> messages_;
};

// The presenter outside any recorder: a message nobody expected is a failure.
void installUnexpectedMessageGuard();
