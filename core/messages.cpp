/*
 * Formats messages and hands them to the installed presenter, which returns the answer. With no
 * presenter, or while suppressed, present returns kAnswerNone and shows nothing. The presenter is
 * held as a bare pointer, so it must outlive its installation.
 */
#include "core/messages.h"

#include "core/resource_strings.h"

#include <cstdarg>
#include <cstdio>

namespace {

MessagePresenter* currentPresenter = nullptr;
bool suppressed = false;

std::string formatCut(const char* format, va_list args) {
    char buffer[kMaxMessageText + 1];
    // Longer text is cut at kMaxMessageText characters; vsnprintf still terminates it.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

int present(MessageRequest request) {
    if (suppressed || !currentPresenter)
        return kAnswerNone;
    return currentPresenter->present(request);
}

} // namespace

MessagePresenter* setMessagePresenter(MessagePresenter* presenter) {
    // Handing back the old presenter lets a caller restore it later.
    MessagePresenter* previous = currentPresenter;
    currentPresenter = presenter;
    return previous;
}

const char* captionForType(unsigned type) {
    switch (type & 0xF0) {
    case kMessageExclamation:
        return "Warning";
    case kMessageStop:
        return "Error";
    default:
        return "Message";
    }
}

int showMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    MessageRequest request;
    request.text = formatCut(format, args);
    va_end(args);
    return present(std::move(request));
}

int showMessageId(unsigned type, int stringId, ...) {
    std::string format;
    // A string that fails to load ends the call before anything is formatted or shown.
    if (!loadStringToString(stringId, format))
        return kAnswerNone;
    va_list args;
    va_start(args, stringId);
    MessageRequest request;
    request.text = formatCut(format.c_str(), args);
    va_end(args);
    request.caption = captionForType(type);
    request.type = type;
    return present(std::move(request));
}

bool cancelKeyPressed() {
    // Suppression does not matter here; without a presenter the answer is false.
    return currentPresenter && currentPresenter->takeCancelKey();
}

void setMessagesSuppressed(bool on) {
    suppressed = on;
}

bool messagesSuppressed() {
    return suppressed;
}
