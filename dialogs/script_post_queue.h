#pragma once
// Dialog-item scripts run one at a time from a posted message: at most one
// such message is in flight, further requests wait in a first-in, first-out
// queue. The program counts as busy while an edited field with a script has
// the focus, or while the message in flight is younger than 10 seconds.

#include <cstdint>
#include <deque>

struct DialogItem;

// The windows the queue posts to; the window code installs the real one.
// Posting before then reports an internal error; with nothing posted there
// is nothing to drop or wait for.
class PostTarget {
  public:
    virtual ~PostTarget() = default;
    virtual bool post(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual bool windowExists(void* window) = 0;
    virtual bool isWindowOrChild(void* window, void* ancestor) = 0;
    virtual uint32_t tickCount() = 0;
};

class ScriptPostQueue {
  public:
    // A message in flight longer than this no longer makes the program busy.
    static constexpr uint32_t kBusyMilliseconds = 10000;

    // Installs the target and returns the previous one.
    PostTarget* setPostTarget(PostTarget* target);

    // Posts the message now when none is in flight, else queues it. False
    // when it could not be posted (nothing is then in flight).
    bool postSerialized(void* window, unsigned message, uintptr_t wParam, intptr_t lParam);
    // The message in flight was handled: posts the oldest waiting one whose
    // window still exists and takes the post, skipping the others.
    void postNextQueued();
    // Drops what waits for the window or its children; when the message in
    // flight was theirs, the next one goes.
    void windowDestroyed(void* window);

    bool isProgramBusy(const DialogItem* busyItem) const;
    bool isProgramBusy() const { return isProgramBusy(busyItem_); }
    void setBusyItem(const DialogItem* item) { busyItem_ = item; }
    void clearBusyItem() { busyItem_ = nullptr; }
    const DialogItem* busyItem() const { return busyItem_; }

    int pendingCount() const { return pendingCount_; }
    void* pendingWindow() const { return pendingWindow_; }
    std::size_t queuedCount() const { return queue_.size(); }

  private:
    struct Entry {
        void* window;
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
    };

    bool postNow(const Entry& entry);

    PostTarget* target_ = nullptr;         // not owned
    const DialogItem* busyItem_ = nullptr; // not owned
    int pendingCount_ = 0;
    void* pendingWindow_ = nullptr; // not owned
    uint32_t postTime_ = 0;
    std::deque<Entry> queue_;
};

// The program's one queue.
ScriptPostQueue& scriptPostQueue();
