// The shared settings cases against the real ini file and registry.
#include "core/ui/settings_backends.h"

#include "tests/core/settings_store_cases.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The process id keeps test processes that run at the same time apart in the registry. Within one
// process each call gives the same key, so a test deletes the root before the next one opens its
// own.
std::string testRootKey() {
    return "Software\\Veltrane Tests\\Settings" + std::to_string(GetCurrentProcessId());
}

// The test's own subtree goes first, since RegDeleteKeyA does not remove a key that still has
// subkeys. Results are ignored: a test that never wrote to the registry may have no root to
// delete.
void deleteTestRoot(const std::string& root) {
    RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
    // Fails, as it should, while another test process still has its root there.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Veltrane Tests");
}

// A fresh directory below the system's temporary directory.
class TempDirectory {
  public:
    TempDirectory() {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        // GetTempPathA returns a path that ends in a backslash, so none is added. In process 1234
        // the first two directories are vellsettings1234_0 and vellsettings1234_1.
        path_ = std::string(base) + "vellsettings" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(counter_++);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    // Removes the plain files and then the directory, which must be empty by then. The search also
    // returns "." and "..", on which DeleteFileA just fails; a subdirectory would stay and keep
    // the directory with it.
    ~TempDirectory() {
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((path_ + "\\" + entry.cFileName).c_str());
            while (FindNextFileA(search, &entry));
            // Closed before the directory is removed, as an open search can hold on to it.
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& path() const { return path_; }

  private:
    // Shared by all instances, so that two directories alive in the same test get different names.
    static inline int counter_ = 0;
    std::string path_;
};

// The default "(missing)" tells an absent key or file from a value that is present but empty.
std::string profileText(const std::string& file, const char* section, const char* key) {
    char buffer[260];
    GetPrivateProfileStringA(section, key, "(missing)", buffer, sizeof buffer, file.c_str());
    return buffer;
}

enum class Location { Registry, IniFile, RedirectedIniFile };

// The result begins a test name, so it may hold only letters, digits and underscores and has to
// differ for each location. The last case leaves the switch so that every path ends in a return.
std::string locationName(Location location) {
    switch (location) {
    case Location::Registry:
        return "Registry_";
    case Location::IniFile:
        return "Ini_";
    case Location::RedirectedIniFile:
        break;
    }
    return "Redirected_";
}

class WindowsSettingsCases : public testing::TestWithParam<std::tuple<Location, SettingsCase>> {};

// Runs one shared case in one location. The three locations differ only in the ini entries written
// before chooseLocation, so those writes have to come first.
TEST_P(WindowsSettingsCases, Behaves) {
    auto [location, settingsCase] = GetParam();
    const std::string root = testRootKey();
    WindowsSettingsBackend backend(root);
    SettingsStore store(backend);
    TempDirectory program;
    TempDirectory elsewhere;
    const std::string programIni = program.path() + "\\vell.ini";
    const std::string otherIni = elsewhere.path() + "\\mine.ini";
    // For the registry the left side is true and nothing is written: the directory stays without
    // vell.ini, and iniPath is expected to be empty.
    ASSERT_TRUE(location == Location::Registry ||
                WritePrivateProfileStringA("Preferences", "Marker", "program", programIni.c_str()));
    // Only the redirected case adds this entry, which names the ini file in the second directory.
    // That file does not exist yet.
    ASSERT_TRUE(
        location != Location::RedirectedIniFile ||
        WritePrivateProfileStringA("Redirect", "Profile", otherIni.c_str(), programIni.c_str()));
    store.chooseLocation(program.path());
    EXPECT_EQ(store.iniPath(), location == Location::Registry  ? ""
                               : location == Location::IniFile ? programIni
                                                               : otherIni);

    SettingsHandle handle = store.open();
    ASSERT_NE(handle, nullptr);
    settingsCase.run(store, handle);
    store.close(handle);

    if (location == Location::RedirectedIniFile) {
        // Everything went to the other file; the program's one is as it was.
        EXPECT_EQ(profileText(programIni, "Preferences", "Editor"), "(missing)");
        // The marker from the set-up is still readable, so the missing Editor above means that
        // nothing was written there, not that the file is gone.
        EXPECT_EQ(profileText(programIni, "Preferences", "Marker"), "program");
    }
    deleteTestRoot(root);
}

// Every location is paired with every shared case. The name joins both parts, such as "Ini_" and
// the case's name, and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Store, WindowsSettingsCases,
                         testing::Combine(testing::Values(Location::Registry, Location::IniFile,
                                                          Location::RedirectedIniFile),
                                          testing::ValuesIn(settingsCases())),
                         [](const auto& info) {
                             return locationName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

// Writes through the store and reads back with the plain registry calls, which pins the layout:
// section and key together form a key path, and the text is that key's default value.
TEST(WindowsSettings, RegistryLayoutKeepsTheTerminator) {
    const std::string root = testRootKey();
    WindowsSettingsBackend backend(root);
    SettingsStore store(backend);
    SettingsHandle handle = store.open();
    ASSERT_TRUE(store.write(handle, "Printing\\Forms\\Letter", "Top", "12"));
    store.close(handle);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (root + "\\Printing\\Forms\\Letter\\Top").c_str(), 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    char value[16] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_SZ));
    // Two characters and the terminator make 3 bytes. The zero-filled buffer would end the string
    // even without a stored terminator, so only the size proves that it was written.
    EXPECT_EQ(size, 3u);
    EXPECT_STREQ(value, "12");
    deleteTestRoot(root);
}

TEST(WindowsSettings, ValueWithoutTerminatorReadsWhole) {
    const std::string root = testRootKey();
    WindowsSettingsBackend backend(root);
    SettingsStore store(backend);
    SettingsHandle handle = store.open();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (root + "\\Old\\Value").c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Three bytes store "abc" without its terminator, which the registry accepts for REG_SZ. A
    // reader that always dropped the last byte would return "ab".
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    RegCloseKey(key);
    EXPECT_EQ(store.read(handle, "Old", "Value", "", 64), "abc");
    store.close(handle);
    deleteTestRoot(root);
}

} // namespace
