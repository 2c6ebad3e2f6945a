/*
 * Checks a queue that lets one script message at a time out to a window and holds the others back
 * in order. A fake target stands in for the window system: it records posts, can refuse them,
 * knows which windows are gone and supplies the clock. Tests post through the queue, call
 * postNextQueued() as if the message in flight had been handled, and compare the recorded posts
 * with the queue's own counts. The last test covers the busy state, which depends on the clock and
 * on an edited dialog item.
 */
#include "dialogs/script_post_queue.h"

#include "sheet/dialog_records.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// Windows as numbers; a child knows its parent.
class FakePostTarget : public PostTarget {
  public:
    bool post(void* window, unsigned message, uintptr_t wParam, intptr_t) override {
        // A refused post is not recorded, so the list holds just what a window would have
        // received.
        if (!windowExists(window) || failingPosts.contains(window))
            return false;
        posted.push_back({window, message, wParam});
        return true;
    }
    bool windowExists(void* window) override { return !destroyed.contains(window); }
    bool isWindowOrChild(void* window, void* ancestor) override {
        // Climbs from the window through its parents and starts with the window itself, so a
        // window counts as belonging to itself. A window with no entry in the map ends the climb.
        for (void* w = window; w; w = parents.contains(w) ? parents[w] : nullptr)
            if (w == ancestor)
                return true;
        return false;
    }
    uint32_t tickCount() override { return now; }

    struct Post {
        void* window;
        unsigned message;
        uintptr_t wParam;
        bool operator==(const Post&) const = default;
    };
    std::vector<Post> posted;
    std::set<void*> destroyed;
    std::set<void*> failingPosts;
    std::map<void*, void*> parents;
    // Moved by hand in the tests, so that the age of a message is exact and no test has to wait.
    uint32_t now = 1000;
};

constexpr unsigned kRunScript = 21512;

class ScriptPostQueueTest : public testing::Test {
  protected:
    ScriptPostQueueTest() {
        queue.setPostTarget(&target);
        target.parents[child] = parent;
    }

    void* window(int n) { return &windows[n]; }

    // Only the addresses of these four numbers are used, as distinct window handles. The first two
    // are parent and child; window(2) and window(3) are unrelated to them.
    int windows[4] = {};
    void* parent = &windows[0];
    void* child = &windows[1];
    // Declared before the queue, which holds a pointer to it, so the target is destroyed after the
    // queue.
    FakePostTarget target;
    ScriptPostQueue queue;
};

TEST_F(ScriptPostQueueTest, OneMessageIsInFlightAndTheRestWaitInOrder) {
    EXPECT_TRUE(queue.postSerialized(window(2), kRunScript, 1, 0));
    EXPECT_TRUE(queue.postSerialized(window(3), kRunScript, 2, 0));
    EXPECT_TRUE(queue.postSerialized(window(2), kRunScript, 3, 0));
    ASSERT_EQ(target.posted.size(), 1u);
    // Waiting messages are accepted with true as well; the result alone doesn't tell whether a
    // message went out. The one in flight is not part of the queued count.
    EXPECT_EQ(queue.queuedCount(), 2u);

    queue.postNextQueued();
    queue.postNextQueued();
    EXPECT_EQ(target.posted, (std::vector<FakePostTarget::Post>{{window(2), kRunScript, 1},
                                                                {window(3), kRunScript, 2},
                                                                {window(2), kRunScript, 3}}));
    EXPECT_EQ(queue.pendingCount(), 1);
    // Nothing is waiting now, so this call just ends the third message. The queue is idle again
    // and the next message goes straight out.
    queue.postNextQueued();
    EXPECT_EQ(queue.pendingCount(), 0);
    EXPECT_EQ(queue.pendingWindow(), nullptr);
    EXPECT_TRUE(queue.postSerialized(window(3), kRunScript, 4, 0));
    EXPECT_EQ(target.posted.size(), 4u) << "posted at once again";
}

TEST_F(ScriptPostQueueTest, EntriesOfDestroyedWindowsAreDropped) {
    queue.postSerialized(window(2), kRunScript, 1, 0);
    queue.postSerialized(child, kRunScript, 2, 0);
    queue.postSerialized(parent, kRunScript, 3, 0);
    queue.postSerialized(window(3), kRunScript, 4, 0);

    // Destroying the parent also drops the child's entry, so of three waiting messages just the
    // one for window(3) is left. The message in flight belongs to window(2) and is not touched.
    queue.windowDestroyed(parent);
    EXPECT_EQ(queue.queuedCount(), 1u);
    target.destroyed.insert(window(3));
    queue.postNextQueued();
    EXPECT_EQ(queue.pendingCount(), 0) << "the last waiting window went without a destroy note";
    EXPECT_TRUE(queue.postSerialized(window(2), kRunScript, 5, 0));
    EXPECT_EQ(target.posted.back(), (FakePostTarget::Post{window(2), kRunScript, 5}));
}

TEST_F(ScriptPostQueueTest, DestroyingThePendingWindowPostsTheNext) {
    queue.postSerialized(child, kRunScript, 1, 0);
    queue.postSerialized(window(2), kRunScript, 2, 0);
    // The message in flight went to a child of the destroyed window and will never be reported as
    // handled. The queue has to move on by itself here, without a call to postNextQueued().
    queue.windowDestroyed(parent);
    EXPECT_EQ(target.posted.back(), (FakePostTarget::Post{window(2), kRunScript, 2}));
    EXPECT_EQ(queue.pendingWindow(), window(2));
}

TEST_F(ScriptPostQueueTest, AFailedPostNeverStallsTheQueue) {
    target.failingPosts.insert(window(2));
    EXPECT_FALSE(queue.postSerialized(window(2), kRunScript, 1, 0));
    EXPECT_EQ(queue.pendingCount(), 0);

    queue.postSerialized(window(3), kRunScript, 2, 0);
    queue.postSerialized(window(2), kRunScript, 3, 0);
    queue.postSerialized(window(3), kRunScript, 4, 0);
    // Message 3 is refused by its window, so the same call goes on to message 4. Stopping at the
    // refusal would leave message 4 waiting with nothing in flight.
    queue.postNextQueued();
    EXPECT_EQ(target.posted.back(), (FakePostTarget::Post{window(3), kRunScript, 4}));
    queue.postNextQueued();
    EXPECT_EQ(queue.pendingCount(), 0);
}

TEST_F(ScriptPostQueueTest, BusyWhileAMessageIsYoungOrAnEditedFieldWithAScriptHasTheFocus) {
    EXPECT_FALSE(queue.isProgramBusy());
    // The clock stands 4096 ticks before its wrap, so 9999 ticks later it reads 5903. Unsigned
    // subtraction still gives an age of 9999, which is busy; at 10000 the message no longer
    // counts.
    target.now = 0xFFFFF000u;
    queue.postSerialized(window(2), kRunScript, 1, 0);
    target.now += 9999; // the tick count wraps meanwhile
    EXPECT_TRUE(queue.isProgramBusy());
    target.now += 1;
    EXPECT_FALSE(queue.isProgramBusy());

    DialogItem field;
    queue.setBusyItem(&field);
    // Brings the message's age back to 9990, young enough to be busy. The results below therefore
    // come from the item and not from an old message.
    target.now -= 10;
    field.itemFlags |= kDlgItemEdited;
    EXPECT_FALSE(queue.isProgramBusy()) << "no script";
    field.script = "x = 1";
    EXPECT_TRUE(queue.isProgramBusy());
    field.itemFlags &= ~kDlgItemEdited;
    EXPECT_FALSE(queue.isProgramBusy()) << "a busy item decides alone";
    // The queue looks at the item through its address, so it must be cleared before the item goes
    // away. After that the young message decides again.
    queue.clearBusyItem();
    EXPECT_TRUE(queue.isProgramBusy());
}

} // namespace
