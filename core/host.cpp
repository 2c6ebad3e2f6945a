/*
 * Turns each message call into a MessageRequest and passes it to the installed host. The variadic
 * functions format through one of three helpers, which differ in where the caption comes from and
 * whether the text is cut; the dialog functions take finished text. All of them end in present(),
 * which counts the request before it decides whether to show it. The host, the caption scope, the
 * suppression flag, the counters and the cancel-poll countdown are global state, and the scope
 * classes here put back the earlier value when they end.
 */
#include "core/host.h"

#include "core/resource_strings.h"

#include <cstdarg>
#include <cstdio>

namespace {

Host* installedHost = nullptr;
bool suppressed = false;

// Declared apart from the definitions because GCC does not accept the format attribute after the
// declarator of a definition.
std::string formatCut(const char* format, va_list args) VELL_PRINTF(1, 0);
std::string formatWhole(const char* format, va_list args) VELL_PRINTF(1, 0);

std::string formatCut(const char* format, va_list args) {
    // Room for 255 characters and the ending zero.
    char buffer[kMaxMessageText + 1];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

std::string formatWhole(const char* format, va_list args) {
    va_list measure;
    // Measuring uses up a va_list, so it works on a copy and args is left for the real print.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A formatting error, reported as a negative length, gives an empty text just as an empty
    // result does.
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// The innermost scope; the outer ones hang from it through previous_.
const MessageCaptionScope* captionScope = nullptr;

bool showHourglassPreference = true;
unsigned long requestCount = 0;
unsigned long failureCount = 0;

int present(MessageRequest request) {
    // Counted before the test for suppression, so that MessageMark and FailureWatch also notice
    // messages nobody saw.
    ++requestCount;
    if (reportsFailure(request.type))
        ++failureCount;
    if (suppressed || !installedHost)
        return kAnswerNone;
    return installedHost->present(request);
}

int presentId(unsigned type, unsigned helpContext, StringId stringId, va_list args) {
    std::string format;
    // An id whose string cannot be loaded ends here, neither shown nor counted.
    if (!loadStringToString(stringId, format))
        return kAnswerNone;
    MessageRequest request;
    // String-table texts are the program's own formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    request.text = formatCut(format.c_str(), args);
#pragma GCC diagnostic pop
    request.caption = captionForType(type);
    request.type = type;
    request.helpContext = helpContext;
    return present(std::move(request));
}

int presentCaption(const void* owner, const char* caption, unsigned type, unsigned helpContext,
                   const char* format, va_list args) VELL_PRINTF(5, 0);

// The caption must not be null, since a std::string is assigned from it.
int presentCaption(const void* owner, const char* caption, unsigned type, unsigned helpContext,
                   const char* format, va_list args) {
    MessageRequest request;
    request.text = formatWhole(format, args);
    request.owner = owner;
    request.caption = caption;
    request.type = type;
    request.helpContext = helpContext;
    return present(std::move(request));
}

// A cut text under the innermost scope's caption.
int presentPlain(unsigned type, const char* format, va_list args) VELL_PRINTF(2, 0);

int presentPlain(unsigned type, const char* format, va_list args) {
    MessageRequest request;
    request.text = formatCut(format, args);
    request.type = type;
    if (const std::string* caption = MessageCaptionScope::current())
        request.caption = *caption;
    return present(std::move(request));
}

} // namespace

const std::string* MessageCaptionScope::current() {
    return captionScope ? &captionScope->caption_ : nullptr;
}

MessageCaptionScope::MessageCaptionScope(const std::string& caption)
    : caption_(caption), previous_(captionScope) {
    // Scopes form a chain of live objects, so they must end in the reverse order of their making.
    captionScope = this;
}

MessageCaptionScope::~MessageCaptionScope() {
    captionScope = previous_;
}

Host* currentHost() {
    return installedHost;
}

// The host is not owned and must outlive the installation. A null host is allowed: messages then
// answer kAnswerNone.
HostInstallation::HostInstallation(Host* host) : previous_(installedHost) {
    installedHost = host;
}

HostInstallation::~HostInstallation() {
    installedHost = previous_;
}

const char* captionForType(unsigned type) {
    // Masks out buttons and default button: 0x134, a yes-no question with the exclamation icon,
    // gives 0x30 and so "Warning".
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
    int answer = presentPlain(kMessageOk, format, args);
    va_end(args);
    return answer;
}

int showNotice(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The information icon keeps this out of the failure count; the bare kMessageOk of showMessage
    // is counted.
    int answer = presentPlain(kMessageInformation, format, args);
    va_end(args);
    return answer;
}

int showMessageId(unsigned type, StringId stringId, ...) {
    va_list args;
    va_start(args, stringId);
    int answer = presentId(type, 0, stringId, args);
    va_end(args);
    return answer;
}

int showMessageIdHelp(unsigned type, unsigned helpContext, StringId stringId, ...) {
    va_list args;
    va_start(args, stringId);
    int answer = presentId(type, helpContext, stringId, args);
    va_end(args);
    return answer;
}

int showMessageCaption(const void* owner, const char* caption, unsigned type, const char* format,
                       ...) {
    va_list args;
    va_start(args, format);
    int answer = presentCaption(owner, caption, type, 0, format, args);
    va_end(args);
    return answer;
}

int showMessageCaptionHelp(const void* owner, const char* caption, unsigned type,
                           unsigned helpContext, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int answer = presentCaption(owner, caption, type, helpContext, format, args);
    va_end(args);
    return answer;
}

int runMessageDialog(const void* owner, const std::string& text, const std::string& caption,
                     unsigned type) {
    return runMessageDialogHelp(owner, text, caption, type, 0);
}

int runMessageDialogHelp(const void* owner, const std::string& text, const std::string& caption,
                         unsigned type, unsigned helpContext) {
    MessageRequest request;
    request.owner = owner;
    request.text = text;
    request.caption = caption;
    request.type = type;
    request.helpContext = helpContext;
    return present(std::move(request));
}

void setShowHourglassPreference(bool on) {
    showHourglassPreference = on;
}

// The host nests the levels, so each call with on needs one with off.
void showHourglass(bool on) {
    if (showHourglassPreference && installedHost)
        installedHost->setWaitCursor(on);
}

void beepWarning() {
    if (installedHost)
        installedHost->beep();
}

bool cancelKeyPressed() {
    return installedHost && installedHost->takeCancelKey();
}

// Starting at 1 makes the very first poll due.
int cancelPollsLeft = 1;

// The stride is set before the host is asked, so that a host that already
// knows of a press due at a later poll can ask for that poll.
bool askForCancelKey() {
    // From 1024 the countdown reaches 0 at the 1024th poll after this one.
    cancelPollsLeft = kCancelPollStride;
    const bool pressed = cancelKeyPressed();
    if (pressed)
        cancelPollsLeft = 1;
    return pressed;
}

void expectCancelKey() {
    cancelPollsLeft = 1;
}

// A plain flag that does not count levels; nested use goes through MessageSuppression, which
// remembers the earlier state.
void setMessagesSuppressed(bool on) {
    suppressed = on;
}

bool messagesSuppressed() {
    return suppressed;
}

bool reportsFailure(unsigned type) {
    // A stop with only OK, 0x10, is a failure; a stop with Yes and No, 0x14, is not, as the user
    // had a choice.
    const unsigned buttons = type & 0x0F;
    const unsigned icon = type & 0xF0;
    return buttons == kMessageOk && icon != kMessageInformation && icon != kMessageQuestion;
}

// The count only goes up and is not reset here, so callers compare two readings.
unsigned long failuresReported() {
    return failureCount;
}

unsigned long messagesRequested() {
    return requestCount;
}
