#pragma once
// Whether a command takes time in step with the size of what it works on:
// it runs on n and on 4n records, and the larger may take at most ten times
// as long (four times when linear, sixteen when square). Each size counts its
// best of three runs, so that a busy machine does not decide the outcome.

#include <algorithm>
#include <chrono>
#include <functional>

// Prepares a run for a size and answers the work to time.
using TimedRunSetup = std::function<std::function<void()>(int size)>;

inline double bestRunSeconds(const TimedRunSetup& setup, int size) {
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const std::function<void()> work = setup(size);
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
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
