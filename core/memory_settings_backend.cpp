/*
 * Answers settings calls from nested maps, file to section to key, with a separate flat map for
 * the registry. The maps find names without regard to case but have no order, so vectors beside
 * them record section and key names as first written, and writeProfile must change both together.
 * Root handles only feed a count; the registry calls ignore them.
 */
#include "core/memory_settings_backend.h"

#include "core/host.h"

bool MemorySettingsBackend::fileExists(const std::string& path) {
    return files_.contains(path);
}

SettingsHandle MemorySettingsBackend::openRoot() {
    // Opens and closes must pair up for openRoots to return to zero.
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
    // The default stands in only for an absent file, section or key; a stored empty text comes
    // back empty.
    auto fileEntry = files_.find(file);
    if (fileEntry == files_.end())
        return defaultText;
    auto sectionEntry = fileEntry->second.sections.find(section);
    if (sectionEntry == fileEntry->second.sections.end())
        return defaultText;
    auto keyEntry = sectionEntry->second.values.find(key);
    return keyEntry == sectionEntry->second.values.end() ? defaultText : keyEntry->second;
}

bool MemorySettingsBackend::writeProfile(const std::string& file, const std::string& section,
                                         const std::string& key, const char* text) {
    // Indexing creates the file's entry, even when the call only removes a key, so fileExists
    // answers true from here on.
    IniFile& ini = files_[file];
    auto sectionEntry = ini.sections.find(section);
    if (!text) {
        // The list is searched only when the map held the key, and without regard to case, since
        // key may be spelled otherwise than the stored name. An emptied section keeps its place
        // among the names.
        if (sectionEntry != ini.sections.end() && sectionEntry->second.values.erase(key) != 0)
            std::erase_if(sectionEntry->second.keys,
                          [&](const std::string& name) { return equalTextNoCase(name, key); });
        return true;
    }
    if (sectionEntry == ini.sections.end()) {
        ini.names.push_back(section);
        sectionEntry = ini.sections.emplace(section, Section{}).first;
    }
    Section& entries = sectionEntry->second;
    // Writing "SIZE" over "Size" replaces the text but keeps the first spelling and position; only
    // a new key joins the list.
    auto [value, added] = entries.values.insert_or_assign(key, text);
    if (added)
        entries.keys.push_back(key);
    return true;
}

std::vector<std::string> MemorySettingsBackend::readProfileSectionNames(const std::string& file) {
    auto fileEntry = files_.find(file);
    return fileEntry == files_.end() ? std::vector<std::string>{} : fileEntry->second.names;
}

std::vector<std::string> MemorySettingsBackend::readProfileKeys(const std::string& file,
                                                                const std::string& section) {
    auto fileEntry = files_.find(file);
    if (fileEntry == files_.end())
        return {};
    auto sectionEntry = fileEntry->second.sections.find(section);
    return sectionEntry == fileEntry->second.sections.end() ? std::vector<std::string>{}
                                                            : sectionEntry->second.keys;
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
