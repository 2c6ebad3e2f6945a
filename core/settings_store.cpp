/*
 * Routes each read and write of a setting to an ini file or to the registry, by whether iniPath_
 * is empty, and leaves the access itself to a SettingsBackend. The free functions forward to one
 * program-wide store, which starts on an in-memory backend until another is installed. Names must
 * pass isAddressableSetting before a value is read or written, and numbers travel as decimal text
 * along the same path.
 */
#include "core/settings_store.h"

#include "core/memory_settings_backend.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one place for the terminating NUL: a size of 4 turns "abcdef" into "abc". Zero is handled
// first, since 0 - 1 would wrap to the largest size.
std::string cutForBuffer(std::string text, std::size_t bufferSize) {
    if (bufferSize == 0)
        return {};
    if (text.size() > bufferSize - 1)
        text.resize(bufferSize - 1);
    return text;
}

// Section, a backslash and key; nothing when longer than the registry takes.
std::optional<std::string> registryPath(std::string_view section, std::string_view key) {
    std::string path;
    path.reserve(section.size() + key.size() + 1);
    path.append(section).append(1, '\\').append(key);
    // The backslash counts too: a section of 200 characters leaves 54 for the key.
    if (path.size() > kMaxSettingPath)
        return std::nullopt;
    return path;
}

std::string numberText(long number) {
    char text[kSettingNumberBuffer];
    std::snprintf(text, sizeof text, "%ld", number);
    return text;
}

} // namespace

void SettingsStore::chooseLocation(const std::string& programDirectory) {
    std::string fileName;
    if (!loadStringToString(IDS_SETTINGS_FILE, fileName)) {
        useRegistry();
        return;
    }
    std::string path = programDirectory + "\\" + fileName;
    if (!backend_->fileExists(path)) {
        useRegistry();
        return;
    }
    // The redirect is followed one step only: the file it names is neither tested for existence
    // nor searched for a redirect of its own. The + 1 offsets the place cutForBuffer keeps for the
    // NUL.
    std::string profile =
        cutForBuffer(backend_->readProfile(path, "Redirect", "Profile", ""), kMaxProfilePath + 1);
    useIniFile(profile.empty() ? std::move(path) : std::move(profile));
}

// Opens the root whichever location is in use; the ini route never looks at the handle, so a null
// one matters only to the registry.
SettingsHandle SettingsStore::open() {
    return backend_->openRoot();
}

// SettingsBatch closes whatever it was given, so a null handle does arrive here and is kept from
// the backend.
void SettingsStore::close(SettingsHandle handle) {
    if (handle)
        backend_->closeRoot(handle);
}

// The two locations treat long values differently: with a bufferSize of 4, a stored "abcd" reads
// as "abc" from an ini file, but as the default from the registry.
std::string SettingsStore::read(SettingsHandle handle, std::string_view section,
                                std::string_view key, std::string_view defaultText,
                                std::size_t bufferSize) {
    if (!isAddressableSetting(section, key))
        return cutForBuffer(std::string(defaultText), bufferSize);
    if (!iniPath_.empty())
        return readIni(iniPath_, section, key, defaultText, bufferSize);
    auto path = registryPath(section, key);
    if (handle && path) {
        // A value that does not fit with its terminator is not read at all.
        auto value = backend_->readRegistry(handle, *path);
        if (value && value->size() < bufferSize)
            return std::move(*value);
    }
    return cutForBuffer(std::string(defaultText), bufferSize);
}

bool SettingsStore::write(SettingsHandle handle, std::string_view section, std::string_view key,
                          const char* text) {
    if (!iniPath_.empty())
        return writeIni(iniPath_, section, key, text);
    // A refused name, a null handle, a path that is too long and a failed write all end in the
    // same report; the ini route above returns false without one.
    auto path = registryPath(section, key);
    if (isAddressableSetting(section, key) && handle && path &&
        backend_->writeRegistry(handle, *path, text ? text : ""))
        return true;
    backend_->reportRegistryWriteFailure(std::string(section), std::string(key));
    return false;
}

std::string SettingsStore::readIni(const std::string& file, std::string_view section,
                                   std::string_view key, std::string_view defaultText,
                                   std::size_t bufferSize) {
    // Checked here as well as in read, because callers may come straight to this method with
    // another ini file.
    if (!isAddressableSetting(section, key))
        return cutForBuffer(std::string(defaultText), bufferSize);
    return cutForBuffer(backend_->readProfile(file, std::string(section), std::string(key),
                                              std::string(defaultText)),
                        bufferSize);
}

// A null text skips the line-break test, as strpbrk cannot take a null pointer, and goes on to the
// backend as the request to remove the key.
bool SettingsStore::writeIni(const std::string& file, std::string_view section,
                             std::string_view key, const char* text) {
    // A line break would start lines of its own: other keys, other sections.
    return isAddressableSetting(section, key) && !(text && std::strpbrk(text, "\r\n")) &&
           backend_->writeProfile(file, std::string(section), std::string(key), text);
}

std::vector<std::string> SettingsStore::iniSectionNames(const std::string& file) {
    return backend_->readProfileSectionNames(file);
}

std::vector<std::string> SettingsStore::iniKeys(const std::string& file, std::string_view section) {
    return backend_->readProfileKeys(file, std::string(section));
}

long SettingsStore::readInt(SettingsHandle handle, std::string_view section, std::string_view key,
                            long defaultNumber) {
    // The default goes in as text, so a missing or refused setting comes back as the same number.
    // An empty stored text also gives the default, but "12 points" gives 12 and "none" gives 0,
    // since strtol stops at the first character that does not fit.
    std::string text = read(handle, section, key, numberText(defaultNumber), kSettingNumberBuffer);
    if (text.empty())
        return defaultNumber;
    return std::strtol(text.c_str(), nullptr, 10);
}

bool SettingsStore::writeInt(SettingsHandle handle, std::string_view section, std::string_view key,
                             long number) {
    return write(handle, section, key, numberText(number).c_str());
}

namespace {

// Both objects are built on first use, so the store works however early it is called. The backend
// comes first because the store points to it; it is therefore also destroyed last.
SettingsStore& programStore() {
    static MemorySettingsBackend memoryBackend;
    static SettingsStore store(memoryBackend);
    return store;
}

} // namespace

SettingsStore& settingsStore() {
    return programStore();
}

// The ini path is copied out before the assignment overwrites it. The store keeps only a pointer,
// so the new backend must outlive its use. Swap backends between batches: a handle opened earlier
// would be closed through the new one.
SettingsBackend& setSettingsBackend(SettingsBackend& backend) {
    SettingsStore& store = programStore();
    SettingsBackend& previous = store.backend();
    std::string iniPath = store.iniPath();
    store = SettingsStore(backend);
    store.useIniFile(std::move(iniPath));
    return previous;
}

void chooseSettingsLocation(const std::string& programDirectory) {
    programStore().chooseLocation(programDirectory);
}

bool isAddressableSetting(std::string_view section, std::string_view key) {
    // The length is given because a view made from the literal alone would stop at the NUL and
    // leave it out of the set.
    constexpr std::string_view kNeverInNames("[]\r\n\0", 5);
    // A backslash in the key would blur the border between the two: section "Rules" with key
    // "Combat\Melee" and section "Rules\Combat" with key "Melee" would join into the same registry
    // path.
    if (section.empty() || key.empty() || section.front() == '\\' || section.back() == '\\' ||
        section.find("\\\\") != std::string_view::npos ||
        key.find_first_of("\\=") != std::string_view::npos)
        return false;
    return section.find_first_of(kNeverInNames) == std::string_view::npos &&
           key.find_first_of(kNeverInNames) == std::string_view::npos;
}

SettingsHandle openSettings() {
    return programStore().open();
}

void closeSettings(SettingsHandle handle) {
    programStore().close(handle);
}

// Only defaultText may be null; section and key become string views, which cannot be made from a
// null pointer.
int readSetting(SettingsHandle handle, const char* section, const char* key,
                const char* defaultText, char* buffer, std::size_t bufferSize) {
    if (bufferSize == 0)
        return 0;
    std::string text =
        programStore().read(handle, section, key, defaultText ? defaultText : "", bufferSize);
    // The copy with its NUL fits, because read returns at most bufferSize - 1 characters.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

std::string readSetting(SettingsHandle handle, std::string_view section, std::string_view key,
                        std::string_view defaultText, std::size_t bufferSize) {
    return programStore().read(handle, section, key, defaultText, bufferSize);
}

int writeSetting(SettingsHandle handle, std::string_view section, std::string_view key,
                 const char* text) {
    return programStore().write(handle, section, key, text) ? 1 : 0;
}

long readSettingInt(SettingsHandle handle, std::string_view section, std::string_view key,
                    long defaultNumber) {
    return programStore().readInt(handle, section, key, defaultNumber);
}

int writeSettingInt(SettingsHandle handle, std::string_view section, std::string_view key,
                    long number) {
    return programStore().writeInt(handle, section, key, number) ? 1 : 0;
}
