/*
 * Asks whether a value that failed a check may stay, and remembers the texts answered with OK in
 * one static record that both functions share. The remembered texts belong to the stored context,
 * and a changed context empties them at the next question.
 */
#include "dialogs/unacceptable_value.h"

#include "core/host.h"

#include <optional>
#include <unordered_set>

namespace {

struct AcceptedMessages {
    std::optional<const void*> context; // none: forgotten
    std::unordered_set<std::string> texts;
};

AcceptedMessages& acceptedMessages() {
    static AcceptedMessages accepted;
    return accepted;
}

constexpr const char* kCaption = "Unacceptable Value";

} // namespace

int showUnacceptableValue(const void* owner, const void* context, const std::string& message,
                          bool disallow) {
    AcceptedMessages& accepted = acceptedMessages();
    // An empty optional differs from every pointer, null included, so after a reset the texts are
    // cleared even when the same control asks again.
    if (accepted.context != context)
        accepted.texts.clear();
    if (disallow) {
        accepted.context.reset();
        return runMessageDialog(owner, message, kCaption, kMessageInformation | kMessageOk);
    }
    accepted.context = context;
    if (accepted.texts.contains(message))
        return kAnswerOk;
    const int answer =
        runMessageDialog(owner, message, kCaption, kMessageInformation | kMessageOkCancel);
    if (answer == kAnswerOk)
        accepted.texts.insert(message);
    return answer;
}

void noteEditControlFocus(const void* control) {
    AcceptedMessages& accepted = acceptedMessages();
    if (accepted.context != control)
        accepted.context.reset();
}
