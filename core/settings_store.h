#pragma once
// Every setting of the program, preferences and remembered values alike, by
// section and key. The settings live either in an ini file (the program
// directory's "vell.ini", or the file its [Redirect] "Profile" names) or
// below the registry key HKEY_CURRENT_USER\Software\Quorvane Software\Tessarin;
// which one is chosen once at start-up. Callers open a handle around a batch
// of reads and writes and close it afterwards (SettingsBatch does both).
//
// The store itself is portable; what touches the ini file or the registry
// goes through a SettingsBackend, the Windows one in core/ui/, an in-memory
// one otherwise (the default until start-up installs the real one).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The opened root key of a batch (the registry key handle in the Windows
// backend); null when it could not be opened.
struct SettingsRoot;
using SettingsHandle = SettingsRoot*;

// Registry paths (section, a backslash, key) longer than this are refused.
constexpr std::size_t kMaxSettingPath = 255;
// The redirected profile path is cut to this many characters.
constexpr std::size_t kMaxProfilePath = 259;
// The buffer of readSettingInt, and a sensible size for short settings.
constexpr std::size_t kSettingNumberBuffer = 64;
// The buffer of a setting that holds a path.
constexpr std::size_t kPathSetting = 260;

// What the store needs of the ini file and the registry.
class SettingsBackend {
  public:
    virtual ~SettingsBackend() = default;

    virtual bool fileExists(const std::string& path) = 0;

    // Opens the root key, creating it when missing; null on failure.
    virtual SettingsHandle openRoot() = 0;
    virtual void closeRoot(SettingsHandle root) = 0;

    // The whole stored text of the key in the ini file, or defaultText when
    // the file, section or key is missing.
    virtual std::string readProfile(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& defaultText) = 0;
    // A null text removes the key. False when the file cannot be written.
    virtual bool writeProfile(const std::string& file, const std::string& section,
                              const std::string& key, const char* text) = 0;
    // The names of the file's sections, and the keys of one section, in file
    // order; none when the file or section is missing.
    virtual std::vector<std::string> readProfileSectionNames(const std::string& file) = 0;
    virtual std::vector<std::string> readProfileKeys(const std::string& file,
                                                     const std::string& section) = 0;

    // The default value of the subkey below the root (up to its first NUL),
    // or nothing when it is missing or not a text.
    virtual std::optional<std::string> readRegistry(SettingsHandle root,
                                                    const std::string& subkey) = 0;
    // Sets the subkey's default value (creating the subkey) to the text and
    // its terminating NUL.
    virtual bool writeRegistry(SettingsHandle root, const std::string& subkey,
                               const std::string& text) = 0;
    // Tells the user that a registry write failed ("Error writing [%s]%s to
    // registry"); the program's own message dialog may not be ready yet.
    virtual void reportRegistryWriteFailure(const std::string& section, const std::string& key) = 0;
};

// A store over one backend. The program uses one (below); tests make their own.
class SettingsStore {
  public:
    explicit SettingsStore(SettingsBackend& backend) : backend_(&backend) {}

    // The choice made at start-up: "vell.ini" in the program directory, or
    // the file its [Redirect] "Profile" names, else the registry.
    void chooseLocation(const std::string& programDirectory);
    void useIniFile(std::string path) { iniPath_ = std::move(path); }
    void useRegistry() { iniPath_.clear(); }
    // The ini file in use; empty when the registry is used.
    const std::string& iniPath() const { return iniPath_; }

    SettingsBackend& backend() const { return *backend_; }

    SettingsHandle open();
    void close(SettingsHandle handle);
    // The stored text, or the default; never longer than bufferSize - 1.
    std::string read(SettingsHandle handle, std::string_view section, std::string_view key,
                     std::string_view defaultText, std::size_t bufferSize);
    // A null text removes the key from the ini file, or stores the empty
    // text in the registry.
    bool write(SettingsHandle handle, std::string_view section, std::string_view key,
               const char* text);
    long readInt(SettingsHandle handle, std::string_view section, std::string_view key,
                 long defaultNumber);
    bool writeInt(SettingsHandle handle, std::string_view section, std::string_view key,
                  long number);

    // Other ini files than the settings' own (rule files and the like),
    // through the same profile functions and with the same name checks.
    bool iniFileExists(const std::string& file) { return backend_->fileExists(file); }
    std::string readIni(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view defaultText, std::size_t bufferSize);
    // False when a name is refused or the file cannot be written.
    bool writeIni(const std::string& file, std::string_view section, std::string_view key,
                  const char* text);
    std::vector<std::string> iniSectionNames(const std::string& file);
    std::vector<std::string> iniKeys(const std::string& file, std::string_view section);

  private:
    SettingsBackend* backend_; // not owned
    std::string iniPath_;
};

// The program-wide store. Installing a backend keeps the location chosen so
// far; returns the backend it replaces.
SettingsStore& settingsStore();
SettingsBackend& setSettingsBackend(SettingsBackend& backend);
// At start-up, before any setting is read.
void chooseSettingsLocation(const std::string& programDirectory);

// Whether section and key name one setting and no other: names made from
// outside input (rule names, categories) must not reach another registry
// subkey, ini section or key. Backslashes separate the section's parts.
// Every read and write checks it; a refused name reads the default.
bool isAddressableSetting(std::string_view section, std::string_view key);

// The operations of the program-wide store.
SettingsHandle openSettings();
void closeSettings(SettingsHandle handle);
// Places the text (or the default) into the buffer, cut to size - 1 and
// terminated; returns its length.
int readSetting(SettingsHandle handle, const char* section, const char* key,
                const char* defaultText, char* buffer, std::size_t bufferSize);
std::string readSetting(SettingsHandle handle, std::string_view section, std::string_view key,
                        std::string_view defaultText, std::size_t bufferSize);
// 1 on success, 0 on failure; a null text as for SettingsStore::write.
int writeSetting(SettingsHandle handle, std::string_view section, std::string_view key,
                 const char* text);
long readSettingInt(SettingsHandle handle, std::string_view section, std::string_view key,
                    long defaultNumber);
int writeSettingInt(SettingsHandle handle, std::string_view section, std::string_view key,
                    long number);

// Opens the program-wide store's root for a batch and closes it at the end.
class SettingsBatch {
  public:
    SettingsBatch() : handle_(openSettings()) {}
    ~SettingsBatch() { closeSettings(handle_); }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    SettingsHandle handle() const { return handle_; }
    operator SettingsHandle() const { return handle_; }

  private:
    SettingsHandle handle_;
};
