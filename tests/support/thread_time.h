#pragma once
// The processor time of the calling thread, so that a busy machine does not
// decide how long a test's work took.

// Seconds the calling thread has run so far.
double threadSeconds();

// The step in which threadSeconds counts: 0 where it is exact to the
// nanosecond, one clock tick where the system counts in ticks (Windows).
double threadSecondsStep();
