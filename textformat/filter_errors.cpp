/*
 * Shows filter errors in a message box with their line. reportFilterError uses the line last set,
 * so that must be set first; reportFilterErrorAt takes its own. Messages are cut to 1023
 * characters.
 */
#include "textformat/filter_errors.h"

#include <cstdarg>
#include <cstdio>

namespace {

int currentLine = 0;

} // namespace

void setFilterErrorLine(int line) {
    currentLine = line;
}

int filterErrorLine() {
    return currentLine;
}

void reportFilterErrorAt(int line, const char* format, std::va_list arguments) {
    char message[1024];
    std::vsnprintf(message, sizeof message, format, arguments);
    showMessageCaption(nullptr, "Filter Error", kMessageExclamation, "%s\r\n\r\nLine: %d", message,
                       line);
}

void reportFilterError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    reportFilterErrorAt(currentLine, format, arguments);
    va_end(arguments);
}
