#include "textformat/filter_errors.h"

#include <cstdarg>
#include <cstdio>

namespace {

int currentLine = 0;

void showFilterError(const std::string& message) {
    showMessageCaption(nullptr, "Filter Error", kMessageExclamation, "%s\r\n\r\nLine: %d",
                       message.c_str(), currentLine);
}

FilterErrorReporter activeReporter = showFilterError;

} // namespace

FilterErrorReporter setFilterErrorReporter(FilterErrorReporter reporter) {
    FilterErrorReporter previous = activeReporter;
    activeReporter = reporter ? reporter : showFilterError;
    return previous == showFilterError ? nullptr : previous;
}

void setFilterErrorLine(int line) {
    currentLine = line;
}

int filterErrorLine() {
    return currentLine;
}

void reportFilterError(const char* format, ...) {
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    activeReporter(message);
}
