/*
 * Answers the setup code's requests with Win32 calls on the dialog given by setDialog. A long
 * search calls keepSearching repeatedly, which keeps the dialog responsive and returns the
 * session's searching flag that its handlers may have cleared. Registry and file time failures
 * show no message.
 */
#include "setup/ui/windows_host.h"

#include "setup/resource.h"
#include "setup/setup_session.h"

#include <cstdlib>

void WindowsHost::showError(const std::string& text, const std::string& caption) {
    MessageBoxA(dialog_, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

void WindowsHost::showStatus(const std::string& text) {
    if (dialog_)
        SetDlgItemTextA(dialog_, IDC_STATUS, text.c_str());
}

// Empties the message queue without waiting. A click on Cancel is dispatched from here, so dialog
// handlers run inside the search and may change the session before the flag is returned.
bool WindowsHost::keepSearching() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The outer loop must still see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            session_.searching = false;
            // Without leaving the loop, the quit message just posted would be fetched and posted
            // again without end.
            break;
        }
        if (!dialog_ || !IsDialogMessageA(dialog_, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return session_.searching;
}

std::string WindowsHost::registryDirectory(const std::string& key) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return {};
    char value[MAX_PATH + 1] = {};
    // One byte less than the buffer, because registry strings may be stored without a terminator;
    // the zeroed last byte and strnlen bound the text either way.
    DWORD size = MAX_PATH;
    DWORD type = 0;
    LONG result =
        RegQueryValueExA(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(opened);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return std::string(value, strnlen(value, size));
}

void WindowsHost::setFileTimes(const std::string& path, std::uint64_t fileTime) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME time;
    // The 64-bit time is split into halves: 0x0000000500000007 gives low 7 and high 5. The same
    // time then serves for creation, last access and last write.
    time.dwLowDateTime = static_cast<DWORD>(fileTime);
    time.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    SetFileTime(file, &time, &time, &time);
    CloseHandle(file);
}

// A variable that is set but empty counts as missing. A Windows directory of "C:\Windows" gives
// "C:\Windows\temp"; the fixed path serves when that query fails or its result does not fit.
std::string temporaryBase() {
    for (const char* name : {"TEMP", "TMP"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0 || length >= sizeof windows)
        return "C:\\temp";
    return std::string(windows, length) + "\\temp";
}
