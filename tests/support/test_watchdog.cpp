/*
 * Runs a second thread that waits for the test to change and ends the program when the limit
 * passes first. The gtest events set running_ and raise generation_ under the mutex, then wake the
 * thread, which starts a new wait of the full limit.
 */
#include "tests/support/test_watchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

class TestWatchdog : public testing::EmptyTestEventListener {
  public:
    explicit TestWatchdog(std::chrono::seconds limit)
        : limit_(limit), thread_([this] { watch(); }) {}

    ~TestWatchdog() override {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so that the thread cannot miss it between its check and its
            // wait; join would then last until the limit.
            finished_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void OnTestStart(const testing::TestInfo& test) override {
        std::lock_guard lock(mutex_);
        running_ = std::string(test.test_suite_name()) + "." + test.name();
        ++generation_;
        changed_.notify_all();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        std::lock_guard lock(mutex_);
        running_.clear();
        ++generation_;
        changed_.notify_all();
    }

  private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!finished_) {
            const unsigned long watched = generation_;
            // False only when the limit passed with the same generation; a spurious wakeup keeps
            // waiting.
            const bool moved = changed_.wait_for(
                lock, limit_, [&] { return finished_ || generation_ != watched; });
            // Between tests running_ is empty, and a wait that ran out simply starts again.
            if (!moved && !running_.empty()) {
                std::fprintf(stderr, "%s has run longer than %lld s: stopped\n", running_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::fflush(nullptr);
                // Runs no destructors, so nothing tries to join this thread from within itself.
                std::_Exit(1);
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string running_;
    unsigned long generation_ = 0;
    bool finished_ = false;
    std::thread thread_; // last: starts once the state above exists
};

} // namespace

void installTestWatchdog(std::chrono::seconds limit) {
    // gtest owns the listener from here and deletes it after the last test.
    testing::UnitTest::GetInstance()->listeners().Append(new TestWatchdog(limit));
}
