#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    installUnexpectedMessageGuard();
    return RUN_ALL_TESTS();
}
