#pragma once
// The real answers to the portable setup code's questions: message boxes,
// the update dialog's status line, the message pump, the registry, file times.

#include "setup/setup_host.h"

#include <windows.h>

struct SetupSession;

class WindowsHost : public SetupHost {
  public:
    explicit WindowsHost(SetupSession& session) : session_(session) {}
    void setDialog(HWND dialog) { dialog_ = dialog; }

    void showError(const std::string& text, const std::string& caption) override;
    void showStatus(const std::string& text) override;
    bool keepSearching() override;
    std::string registryDirectory(const std::string& key) override;
    void setFileTimes(const std::string& path, std::uint64_t fileTime) override;

  private:
    SetupSession& session_;
    HWND dialog_ = nullptr; // not owned
};

// Where extraction directories go: TEMP, else TMP, else the Windows
// directory's "temp".
std::string temporaryBase();
