#pragma once
// The settings store's backend in the program: ini files through the
// private-profile calls, the registry below one root key of the current user.

#include "core/settings_store.h"

// The root of the program's settings below HKEY_CURRENT_USER.
constexpr const char* kSettingsRootKey = "Software\\Quorvane Software\\Tessarin";

class WindowsSettingsBackend : public SettingsBackend {
  public:
    // Tests give a root of their own.
    explicit WindowsSettingsBackend(std::string rootKey = kSettingsRootKey)
        : rootKey_(std::move(rootKey)) {}

    bool fileExists(const std::string& path) override;
    SettingsHandle openRoot() override;
    void closeRoot(SettingsHandle root) override;
    std::string readProfile(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& defaultText) override;
    bool writeProfile(const std::string& file, const std::string& section, const std::string& key,
                      const char* text) override;
    std::vector<std::string> readProfileSectionNames(const std::string& file) override;
    std::vector<std::string> readProfileKeys(const std::string& file,
                                             const std::string& section) override;
    std::optional<std::string> readRegistry(SettingsHandle root,
                                            const std::string& subkey) override;
    bool writeRegistry(SettingsHandle root, const std::string& subkey,
                       const std::string& text) override;
    void reportRegistryWriteFailure(const std::string& section, const std::string& key) override;

  private:
    std::string rootKey_;
};

// The program's backend, installed at start-up with setSettingsBackend.
WindowsSettingsBackend& windowsSettingsBackend();
