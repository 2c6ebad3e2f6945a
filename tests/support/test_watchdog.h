#pragma once
// A test that hangs names itself: past its time limit the watchdog writes the
// test's name to the error output and ends the program with a failure, long
// before ctest's own timeout would end it without a word (gtest's brief
// output, buffered in a pipe, is lost when the process is killed).

#include <gtest/gtest.h>

#include <chrono>

void installTestWatchdog(std::chrono::seconds limit);
