#pragma once
// Whether a command takes time in step with the size of what it works on:
// it runs on n and on 4n records, and the larger may take at most ten times
// as long (four times when linear, sixteen when square). What counts is the
// processor time of the running thread, not the time on the clock, so that a
// busy machine does not decide the outcome.

#include "tests/support/thread_time.h"

#include <algorithm>
#include <functional>

// Prepares a run for a size and answers the work to time.
using TimedRunSetup = std::function<std::function<void()>(int size)>;

// Three runs of a size. Where the thread's time is exact, the best of them.
// Where it is counted in clock ticks, each run reads some fraction of a tick
// short or long: their mean is then the fair figure, where the best would
// pick the run that read shortest.
inline double runSecondsOfSize(const TimedRunSetup& setup, int size) {
    double best = 1e30;
    double total = 0.0;
    constexpr int kRuns = 3;
    for (int run = 0; run < kRuns; ++run) {
        const std::function<void()> work = setup(size);
        const double start = threadSeconds();
        work();
        const double seconds = threadSeconds() - start;
        best = std::min(best, seconds);
        total += seconds;
    }
    return threadSecondsStep() > 0.0 ? total / kRuns : best;
}

// How many times longer 4n records take than n. n is taken to take at least
// a millisecond, and at least two clock ticks where the thread's time is
// counted in ticks, so that a run too short to count is not divided by.
inline double growthFactor(const TimedRunSetup& setup, int n) {
    const double least = std::max(1e-3, 2 * threadSecondsStep());
    const double small = std::max(runSecondsOfSize(setup, n), least);
    return runSecondsOfSize(setup, 4 * n) / small;
}

constexpr double kLinearGrowthLimit = 10.0;
