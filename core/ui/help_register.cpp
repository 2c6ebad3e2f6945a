/*
 * Keeps the directory of a help file as a registry string value, named after the file, under the
 * same key path in two hives. Reading starts with the user's hive and writing with the machine's;
 * each turns to the other hive when the first gives nothing or fails.
 */
#include "core/ui/help_register.h"

#include <windows.h>

namespace {

constexpr const char* kHelpKey = "SOFTWARE\\Microsoft\\Windows\\Help";
constexpr DWORD kMaxDirectory = 260;

std::string readDirectory(HKEY root, const std::string& fileName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, kHelpKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    char directory[kMaxDirectory] = {};
    // One byte of the zeroed buffer is held back, so the text ends properly even if the value was
    // stored without a terminator; at most 259 bytes are read.
    DWORD size = sizeof directory - 1;
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, fileName.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(directory), &size);
    RegCloseKey(key);
    // A longer value makes the query fail and so counts as missing, as does a value of another
    // type.
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return {};
    return directory;
}

bool writeDirectory(HKEY root, const std::string& fileName, const std::string& directory) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, kHelpKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueExA(key, fileName.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(directory.c_str()),
                                 static_cast<DWORD>(directory.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

class WindowsHelpFileRegister : public HelpFileRegister {
  public:
    std::string registeredDirectory(const std::string& fileName) override {
        std::string directory = readDirectory(HKEY_CURRENT_USER, fileName);
        // Empty stands for a missing key, a missing value or an empty one; each leads on to the
        // machine's entry.
        return directory.empty() ? readDirectory(HKEY_LOCAL_MACHINE, fileName) : directory;
    }
    void recordDirectory(const std::string& fileName, const std::string& directory) override {
        if (!writeDirectory(HKEY_LOCAL_MACHINE, fileName, directory))
            writeDirectory(HKEY_CURRENT_USER, fileName, directory);
    }
};

} // namespace

HelpFileRegister& windowsHelpFileRegister() {
    static WindowsHelpFileRegister helpRegister;
    return helpRegister;
}
