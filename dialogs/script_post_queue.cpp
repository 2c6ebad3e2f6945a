/*
 * Hands script messages to the installed target one after another. postSerialized posts or queues;
 * once a message is handled, postNextQueued must be called, which posts the next entry or lowers
 * the count. A pendingCount_ above zero means a message is in flight, and only postNow raises it.
 * The queue does not own its target, which must live as long as it is installed.
 */
#include "dialogs/script_post_queue.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "sheet/dialog_records.h"

#include <algorithm>

PostTarget* ScriptPostQueue::setPostTarget(PostTarget* target) {
    PostTarget* previous = target_;
    target_ = target;
    return previous;
}

bool ScriptPostQueue::postNow(const Entry& entry) {
    if (!target_) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Scriptpost", __LINE__);
        return false;
    }
    if (!target_->post(entry.window, entry.message, entry.wParam, entry.lParam))
        return false;
    // Set, not added to: when called from postNextQueued, this message replaces the one that was
    // in flight.
    pendingCount_ = 1;
    postTime_ = target_->tickCount();
    pendingWindow_ = entry.window;
    return true;
}

bool ScriptPostQueue::postSerialized(void* window, unsigned message, uintptr_t wParam,
                                     intptr_t lParam) {
    pendingCount_ = std::max(pendingCount_, 0);
    const Entry entry{window, message, wParam, lParam};
    if (pendingCount_ > 0) {
        queue_.push_back(entry);
        return true;
    }
    return postNow(entry);
}

void ScriptPostQueue::postNextQueued() {
    // A window gone meanwhile, or a post that fails, must not leave the
    // count up: every later script would wait for good.
    while (!queue_.empty()) {
        const Entry entry = queue_.front();
        // Taken out before the post, so that an entry that fails is not tried again.
        queue_.pop_front();
        if (target_ && target_->windowExists(entry.window) && postNow(entry))
            return;
    }
    pendingWindow_ = nullptr;
    pendingCount_ = std::max(pendingCount_ - 1, 0);
}

void ScriptPostQueue::windowDestroyed(void* window) {
    if (!target_)
        return;
    // The waiting entries go first, as postNextQueued could otherwise pick one that belongs to the
    // same window.
    std::erase_if(
        queue_, [&](const Entry& entry) { return target_->isWindowOrChild(entry.window, window); });
    if (pendingCount_ > 0 && pendingWindow_ && target_->isWindowOrChild(pendingWindow_, window))
        postNextQueued();
}

bool ScriptPostQueue::isProgramBusy(const DialogItem* busyItem) const {
    // A given item decides alone; the message in flight then does not count.
    if (busyItem)
        return hasText(busyItem->script) && busyItem->hasFlag(kDlgItemEdited);
    // The unsigned subtraction stays right when the tick count wraps past zero.
    return pendingCount_ > 0 && target_ && target_->tickCount() - postTime_ < kBusyMilliseconds;
}

ScriptPostQueue& scriptPostQueue() {
    static ScriptPostQueue queue;
    return queue;
}
