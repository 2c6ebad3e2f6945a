#pragma once
// What the portable setup code asks of the program around it: the error box,
// the dialog's status line, the search's message pump, the registry and the
// file times. The window code answers with the real thing, tests with a
// recorder.

#include <cstdint>
#include <string>

class SetupHost {
  public:
    virtual ~SetupHost() = default;
    virtual void showError(const std::string& text, const std::string& caption) = 0;
    virtual void showStatus(const std::string& text) = 0;
    // Dispatches waiting messages; false once the user has cancelled the search.
    virtual bool keepSearching() = 0;
    // The default value of a key under the current user, empty when none.
    virtual std::string registryDirectory(const std::string& key) = 0;
    // Sets the creation, access and write times to a Windows file time.
    virtual void setFileTimes(const std::string& path, std::uint64_t fileTime) = 0;
};
