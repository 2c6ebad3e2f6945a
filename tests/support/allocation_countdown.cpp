/*
 * Throws std::bad_alloc once when the countdown stands at zero, then disarms it: set to 2, two
 * requests pass and the third fails.
 */
#include "tests/support/allocation_countdown.h"

#include "tests/support/allocation_hook.h"

#include <new>

long requestsBeforeFailure = -1;
bool failureHappened = false;
long requestsSeen = 0;

void onAllocationRequest(std::size_t) {
    ++requestsSeen;
    if (requestsBeforeFailure == 0) {
        requestsBeforeFailure = -1;
        failureHappened = true;
        throw std::bad_alloc();
    }
    if (requestsBeforeFailure > 0)
        --requestsBeforeFailure;
}
