#pragma once
// Settings kept in memory: ini files and the registry key as maps, with the
// Windows rules for names (no regard to case). The program-wide store uses
// it until start-up installs the Windows backend, and tests use it instead
// of the real files and registry.

#include "core/settings_store.h"
#include "core/text_compare.h"

#include <string>
#include <unordered_map>
#include <vector>

class MemorySettingsBackend : public SettingsBackend {
  public:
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
    // Through the message seam, with the caption and icon of the real one.
    void reportRegistryWriteFailure(const std::string& section, const std::string& key) override;

    // Roots opened and not yet closed.
    int openRoots() const { return openRoots_; }

  private:
    template <typename Value>
    using NoCaseMap = std::unordered_map<std::string, Value, TextNoCaseHash, TextNoCaseEqual>;
    // Names keep the order in which they were first written, as in a file.
    struct Section {
        NoCaseMap<std::string> values;
        std::vector<std::string> keys;
    };
    struct IniFile {
        NoCaseMap<Section> sections;
        std::vector<std::string> names;
    };

    NoCaseMap<IniFile> files_;
    NoCaseMap<std::string> registry_;
    int openRoots_ = 0;
};
