#pragma once
// Errors in filter text (header lines, body commands, formatting lines) are
// shown with the line of the file they were found on. The filter run owns the
// line count and, above this library, also marks a script as failed when one
// is shown: it installs its own reporter.

#include "core/host.h"

#include <string>

using FilterErrorReporter = void (*)(const std::string& message);

// The previous reporter; nullptr restores the default, which shows the
// message with its line under the caption "Filter Error".
FilterErrorReporter setFilterErrorReporter(FilterErrorReporter reporter);

void setFilterErrorLine(int line);
int filterErrorLine();

void reportFilterError(const char* format, ...) VELL_PRINTF(1, 2);
