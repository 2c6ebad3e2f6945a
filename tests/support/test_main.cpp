#include "tests/support/message_recorder.h"
#include "tests/support/test_watchdog.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    UnexpectedMessageGuard guard;
    const HostInstallation installed(&guard);
    // Inside ctest's 300 s, and far above the slowest single test even under
    // the sanitizers on a loaded machine.
    installTestWatchdog(std::chrono::seconds(240));
    return RUN_ALL_TESTS();
}
