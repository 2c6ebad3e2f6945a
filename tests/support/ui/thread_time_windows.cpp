#include "tests/support/thread_time.h"

#include <windows.h>

namespace {

double fileTimeSeconds(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) * 1e-7;
}

} // namespace

double threadSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0.0;
    return fileTimeSeconds(kernel) + fileTimeSeconds(user);
}

// Windows' tick is 15.6 ms, Wine's (the kernel's count of the thread) 10 ms.
double threadSecondsStep() {
    return 0.016;
}
