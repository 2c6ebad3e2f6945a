/*
 * Starts setup.exe from the extraction directory and keeps its process handle, so that a caller
 * can poll for its end without blocking. A failed start is reported through the host and leaves an
 * earlier handle in place.
 */
#include "setup/ui/installer_process.h"

#include "setup/installer_command.h"
#include "setup/payload_record.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"

#include <vector>

namespace {

// The system allocates the text, which is why LocalFree releases it. An error without a system
// message gives its number, for example "Error 12345".
std::string systemErrorText(DWORD error) {
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length ? std::string(text, length) : "Error " + std::to_string(error);
    LocalFree(text);
    return result;
}

} // namespace

InstallerProcess::~InstallerProcess() {
    if (process_)
        CloseHandle(process_);
}

int InstallerProcess::launchInstalledSetup(const SetupSession& session, SetupHost& host,
                                           const std::string& foundDirectory) {
    std::string program = makePath(session.extractionDirectory, "setup.exe");
    std::string line = installerCommandLine(program, session.installMode, foundDirectory);
    // CreateProcessA takes the command line through a non-const pointer, so it gets a writable
    // copy with its own terminator.
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &started)) {
        host.showError("Unable to launch setup application, " + program + "\r\n" +
                           systemErrorText(GetLastError()),
                       "Error");
        return 0;
    }
    // Closing the thread handle does not affect the running process, whose own handle is kept for
    // finished().
    CloseHandle(started.hThread);
    if (process_)
        CloseHandle(process_);
    process_ = started.hProcess;
    return 1;
}

// A timeout of 0 makes the wait a mere query. With no process started, or when the wait itself
// fails, the answer is also true, so polling comes to an end.
bool InstallerProcess::finished() const {
    return !process_ || WaitForSingleObject(process_, 0) != WAIT_TIMEOUT;
}
