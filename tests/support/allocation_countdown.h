#pragma once
// For a test program that makes one allocation fail: linking
// allocation_countdown.cpp (with allocation_hook.cpp) counts every request
// and throws std::bad_alloc for the one the countdown reaches.

// Requests left before the one that fails; negative: none fails.
extern long requestsBeforeFailure;
// Set when the countdown made a request fail.
extern bool failureHappened;
// Every request since the program started.
extern long requestsSeen;
