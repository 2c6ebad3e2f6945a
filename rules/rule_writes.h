#pragma once
// Writes of the selection rules into rule files and the settings: each one
// checked, and a failure told to the user, never passed over in silence.

#include "core/settings_store.h"

#include <string>
#include <string_view>

// A key of a rule file; false after "Error writing [%s]%s to %s".
bool writeRuleFileKey(const std::string& path, std::string_view section, std::string_view key,
                      const char* text);

// A setting (rule states, known rule sets); false after a message (the
// store tells registry failures itself, this one those of the ini file).
bool writeRuleSetting(SettingsHandle settings, std::string_view section, std::string_view key,
                      const char* text);
