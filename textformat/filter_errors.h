#pragma once
// Errors in a filter's header and formatting lines are shown with the line
// of the file they were found on, under "Filter Error". (A filter run
// reports the errors of its body with its own line.)

#include "core/host.h"

#include <cstdarg>
#include <string>

void setFilterErrorLine(int line);
int filterErrorLine();

void reportFilterError(const char* format, ...) VELL_PRINTF(1, 2);
// The same for the line given.
void reportFilterErrorAt(int line, const char* format, std::va_list arguments) VELL_PRINTF(2, 0);
