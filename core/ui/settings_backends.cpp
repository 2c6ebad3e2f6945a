/*
 * Reads and writes settings through the Windows profile calls and the registry. Registry access
 * starts from a root key that openRoot opens under HKEY_CURRENT_USER and closeRoot releases; each
 * setting there is the default value of its own subkey. Profile calls take a file name and need no
 * open handle, and their reads repeat with a larger buffer until the result fits. Failures to
 * open, read or write the registry come back as null, no value or false, and the user hears of
 * them only through reportRegistryWriteFailure.
 */
#include "core/ui/settings_backends.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A SettingsHandle is the registry key itself in a portable type; openRoot does the opposite cast.
HKEY keyOf(SettingsHandle root) {
    return reinterpret_cast<HKEY>(root);
}

// Closes the key on every way out of a function. Call out for one open only: a second open would
// overwrite the first handle without closing it.
class OpenKey {
  public:
    OpenKey() = default;
    ~OpenKey() {
        if (key_)
            RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

} // namespace

bool WindowsSettingsBackend::fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A directory of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

SettingsHandle WindowsSettingsBackend::openRoot() {
    HKEY key = nullptr;
    // Creates the key when it is missing and opens it otherwise, so a first run needs no separate
    // step.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, rootKey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return reinterpret_cast<SettingsHandle>(key);
}

void WindowsSettingsBackend::closeRoot(SettingsHandle root) {
    RegCloseKey(keyOf(root));
}

std::string WindowsSettingsBackend::readProfile(const std::string& file, const std::string& section,
                                                const std::string& key,
                                                const std::string& defaultText) {
    // The call cuts to the buffer and says so only by filling it: grow until
    // the text leaves room.
    std::vector<char> buffer(256);
    for (;;) {
        const DWORD length = GetPrivateProfileStringA(
            section.c_str(), key.c_str(), defaultText.c_str(), buffer.data(),
            static_cast<DWORD>(buffer.size()), file.c_str());
        // A cut text returns buffer size - 1. With 256 bytes, a length of 254 is accepted, while
        // 255 may be a cut text and is read again with 512.
        if (length + 1 < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

bool WindowsSettingsBackend::writeProfile(const std::string& file, const std::string& section,
                                          const std::string& key, const char* text) {
    // A null text deletes the key from the section, whereas an empty one keeps it with no value.
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), text, file.c_str()) != 0;
}

namespace {

// A list of NUL-terminated names ending in an empty one, as the profile
// calls give them; the call fills the buffer and says how much it used,
// which is buffer size - 2 when the list did not fit.
template <typename ProfileList>
std::vector<std::string> readNameList(ProfileList readList) {
    std::vector<char> buffer(1024);
    DWORD length = 0;
    for (;;) {
        length = readList(buffer.data(), static_cast<DWORD>(buffer.size()));
        // With 1024 bytes, a list that was cut returns 1022, and 1022 + 2 is not below 1024, so it
        // is read again with 2048; 1021 is accepted.
        if (length + 2 < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::vector<std::string> names;
    // Each step passes a name and its terminator: "ab" and "cd" start at 0 and 3, and the next
    // start, 6, is past the list. A length of 0 gives no names.
    for (DWORD start = 0; start < length;) {
        std::string name(buffer.data() + start);
        start += static_cast<DWORD>(name.size()) + 1;
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

std::vector<std::string> WindowsSettingsBackend::readProfileSectionNames(const std::string& file) {
    return readNameList([&](char* buffer, DWORD size) {
        return GetPrivateProfileSectionNamesA(buffer, size, file.c_str());
    });
}

std::vector<std::string> WindowsSettingsBackend::readProfileKeys(const std::string& file,
                                                                 const std::string& section) {
    return readNameList([&](char* buffer, DWORD size) {
        // A null key name asks for the names of all keys in the section instead of one value.
        return GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer, size, file.c_str());
    });
}

std::optional<std::string> WindowsSettingsBackend::readRegistry(SettingsHandle root,
                                                                const std::string& subkey) {
    OpenKey key;
    if (RegOpenKeyExA(keyOf(root), subkey.c_str(), 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    // The first query has no buffer and gets only type and size. A value of another type counts as
    // absent, just like a missing one.
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    std::string value(size, '\0');
    // A stored size of 0 skips the second query and gives an empty text, which differs from no
    // value.
    if (size > 0 && RegQueryValueExA(key.get(), nullptr, nullptr, &type,
                                     reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The stored length counts the terminator; older values may lack it.
    value.resize(std::min<std::size_t>(size, value.find('\0')));
    return value;
}

bool WindowsSettingsBackend::writeRegistry(SettingsHandle root, const std::string& subkey,
                                           const std::string& text) {
    OpenKey key;
    // Missing keys along the subkey path are created too, so a new setting needs no preparation.
    if (RegCreateKeyExA(keyOf(root), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.out(), nullptr) != ERROR_SUCCESS)
        return false;
    // The size of a REG_SZ value includes the terminator, hence the + 1.
    return RegSetValueExA(key.get(), nullptr, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

void WindowsSettingsBackend::reportRegistryWriteFailure(const std::string& section,
                                                        const std::string& key) {
    char text[600];
    // Long names are cut to 599 characters plus the terminator.
    std::snprintf(text, sizeof text, "Error writing [%s]%s to registry", section.c_str(),
                  key.c_str());
    MessageBoxA(GetActiveWindow(), text, "Error", MB_OK | MB_ICONEXCLAMATION);
}

WindowsSettingsBackend& windowsSettingsBackend() {
    // Created on the first call and shared by all callers from then on.
    static WindowsSettingsBackend backend;
    return backend;
}
