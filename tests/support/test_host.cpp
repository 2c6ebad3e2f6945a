/*
 * Passes each call to the host that was current when this one was constructed, so stacked hosts
 * form a chain that a call descends until one of them answers. At the bottom, where previous_ is
 * null, questions get kAnswerNone, false, nullopt or a null pointer, and setWaitCursor and beep do
 * nothing.
 */
#include "tests/support/test_host.h"

// Members are initialised in the order of their declaration: previous_ must come before
// installation_, so that it holds the host being replaced and not this one, which would then call
// itself without end.
TestHost::TestHost() : previous_(currentHost()), installation_(this) {}

int TestHost::present(const MessageRequest& request) {
    return previous_ ? previous_->present(request) : kAnswerNone;
}

bool TestHost::takeCancelKey() {
    return previous_ && previous_->takeCancelKey();
}

void TestHost::setWaitCursor(bool on) {
    if (previous_)
        previous_->setWaitCursor(on);
}

void TestHost::beep() {
    if (previous_)
        previous_->beep();
}

bool TestHost::askText(const std::string& prompt, std::string& text) {
    return previous_ && previous_->askText(prompt, text);
}

std::optional<bool> TestHost::chooseCategoryItems(const CategoryChoice& choice) {
    return previous_ ? previous_->chooseCategoryItems(choice) : std::nullopt;
}

std::optional<int> TestHost::askMacroChoice(const void* parent, ChooseArgType& type,
                                            std::string& value) {
    return previous_ ? previous_->askMacroChoice(parent, type, value) : std::nullopt;
}

std::optional<int> TestHost::askMacroListValue(const void* parent, ListArgType& type,
                                               std::string& value) {
    return previous_ ? previous_->askMacroListValue(parent, type, value) : std::nullopt;
}

AutoItemQuestions* TestHost::autoItemQuestions() {
    return previous_ ? previous_->autoItemQuestions() : nullptr;
}

ScriptWindows* TestHost::scriptWindows() {
    return previous_ ? previous_->scriptWindows() : nullptr;
}

FilterChooser* TestHost::filterChooser() {
    return previous_ ? previous_->filterChooser() : nullptr;
}

DataSheetLoadingView* TestHost::dataSheetLoadingView() {
    return previous_ ? previous_->dataSheetLoadingView() : nullptr;
}
