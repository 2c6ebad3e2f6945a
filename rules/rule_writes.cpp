/*
 * Passes each write on to the settings store and turns a failed one into a false result, with a
 * message where a file can be named.
 */
#include "rules/rule_writes.h"

#include "core/host.h"

namespace {

void reportWriteFailure(std::string_view section, std::string_view key, const std::string& file) {
    // Copies, since a view need not be terminated and %s requires it.
    const std::string sectionText(section);
    const std::string keyText(key);
    showMessageCaption(nullptr, "Error", kMessageExclamation, "Error writing [%s]%s to %s",
                       sectionText.c_str(), keyText.c_str(), file.c_str());
}

} // namespace

bool writeRuleFileKey(const std::string& path, std::string_view section, std::string_view key,
                      const char* text) {
    if (settingsStore().writeIni(path, section, key, text))
        return true;
    reportWriteFailure(section, key, path);
    return false;
}

bool writeRuleSetting(SettingsHandle settings, std::string_view section, std::string_view key,
                      const char* text) {
    if (writeSetting(settings, section, key, text))
        return true;
    const std::string& iniPath = settingsStore().iniPath();
    // Without an ini path there is no file to name in the message.
    if (!iniPath.empty())
        reportWriteFailure(section, key, iniPath);
    return false;
}
