#pragma once
// Whether a command takes time in step with the size of what it works on:
// it runs on n and on 4n records, and the larger may take at most ten times
// as long (four times when linear, sixteen when square). Each size counts its
// best of three runs, and where the system can tell, the processor time of
// the running thread rather than the time on the clock, so that a busy
// machine does not decide the outcome.

#include <algorithm>
#include <chrono>
#include <functional>

#if defined(__unix__)
#include <time.h>
#endif

// Prepares a run for a size and answers the work to time.
using TimedRunSetup = std::function<std::function<void()>(int size)>;

// Windows counts a thread's time in steps of its clock tick, too coarse for
// runs of a few milliseconds: there the clock on the wall serves.
inline double runSecondsNow() {
#if defined(__unix__)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

inline double bestRunSeconds(const TimedRunSetup& setup, int size) {
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const std::function<void()> work = setup(size);
        const double start = runSecondsNow();
        work();
        best = std::min(best, runSecondsNow() - start);
    }
    return best;
}

// How many times longer 4n records take than n; at least a millisecond is
// taken for n, so that timer steps do not count.
inline double growthFactor(const TimedRunSetup& setup, int n) {
    const double small = std::max(bestRunSeconds(setup, n), 1e-3);
    return bestRunSeconds(setup, 4 * n) / small;
}

constexpr double kLinearGrowthLimit = 10.0;
