#pragma once
// Starting the extracted installer and noticing when it has ended.

#include <windows.h>

#include <string>

class SetupHost;
struct SetupSession;

class InstallerProcess {
  public:
    InstallerProcess() = default;
    ~InstallerProcess();
    InstallerProcess(const InstallerProcess&) = delete;
    InstallerProcess& operator=(const InstallerProcess&) = delete;

    // Starts "setup.exe" of the extraction directory, with the found
    // directory in update mode; 1 when started, else 0 after an error box.
    int launchInstalledSetup(const SetupSession& session, SetupHost& host,
                             const std::string& foundDirectory);
    // True once the started process has ended.
    bool finished() const;

  private:
    HANDLE process_ = nullptr; // owned
};
