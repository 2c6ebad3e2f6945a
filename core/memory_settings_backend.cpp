#include "core/memory_settings_backend.h"

#include "core/messages.h"

bool MemorySettingsBackend::fileExists(const std::string& path) {
    return files_.contains(path);
}

SettingsHandle MemorySettingsBackend::openRoot() {
    ++openRoots_;
    // Any non-null handle will do; this backend has one root.
    return reinterpret_cast<SettingsHandle>(this);
}

void MemorySettingsBackend::closeRoot(SettingsHandle) {
    --openRoots_;
}

std::string MemorySettingsBackend::readProfile(const std::string& file, const std::string& section,
                                               const std::string& key,
                                               const std::string& defaultText) {
    auto fileEntry = files_.find(file);
    if (fileEntry == files_.end())
        return defaultText;
    auto sectionEntry = fileEntry->second.find(section);
    if (sectionEntry == fileEntry->second.end())
        return defaultText;
    auto keyEntry = sectionEntry->second.find(key);
    return keyEntry == sectionEntry->second.end() ? defaultText : keyEntry->second;
}

bool MemorySettingsBackend::writeProfile(const std::string& file, const std::string& section,
                                         const std::string& key, const char* text) {
    IniFile& ini = files_[file];
    if (text)
        ini[section][key] = text;
    else if (auto sectionEntry = ini.find(section); sectionEntry != ini.end())
        sectionEntry->second.erase(key);
    return true;
}

std::optional<std::string> MemorySettingsBackend::readRegistry(SettingsHandle,
                                                               const std::string& subkey) {
    auto entry = registry_.find(subkey);
    if (entry == registry_.end())
        return std::nullopt;
    return entry->second;
}

bool MemorySettingsBackend::writeRegistry(SettingsHandle, const std::string& subkey,
                                          const std::string& text) {
    registry_[subkey] = text;
    return true;
}

void MemorySettingsBackend::reportRegistryWriteFailure(const std::string& section,
                                                       const std::string& key) {
    showMessageCaption(nullptr, "Error", kMessageExclamation, "Error writing [%s]%s to registry",
                       section.c_str(), key.c_str());
}
