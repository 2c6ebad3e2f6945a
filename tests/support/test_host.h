#pragma once
// The base of the hosts that tests install: installed for its lifetime, it
// hands what it does not answer itself to the host it replaced, so that a
// test can stack a recorder of messages over the scripted answers to a
// library's questions, in either order.

#include "core/host.h"

class TestHost : public Host {
  public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    int present(const MessageRequest& request) override;
    bool takeCancelKey() override;
    void setWaitCursor(bool on) override;
    void beep() override;
    bool askText(const std::string& prompt, std::string& text) override;
    std::optional<bool> chooseCategoryItems(const CategoryChoice& choice) override;
    std::optional<int> askMacroChoice(const void* parent, ChooseArgType& type,
                                      std::string& value) override;
    std::optional<int> askMacroListValue(const void* parent, ListArgType& type,
                                         std::string& value) override;
    AutoItemQuestions* autoItemQuestions() override;
    ScriptWindows* scriptWindows() override;
    FilterChooser* filterChooser() override;
    DataSheetLoadingView* dataSheetLoadingView() override;

  private:
    Host* const previous_; // not owned; null at the bottom
    const HostInstallation installation_;
};

// The test's filter chooser as the host's, for as long as this lives.
class FilterChooserHost : public TestHost {
  public:
    explicit FilterChooserHost(FilterChooser& chooser) : chooser_(chooser) {}
    FilterChooser* filterChooser() override { return &chooser_; }

  private:
    FilterChooser& chooser_;
};
