/*
 * Reads the thread's processor clock, which counts in nanoseconds, hence a step of 0.
 */
#include "tests/support/thread_time.h"

#include <time.h>

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double threadSecondsStep() {
    return 0.0;
}
