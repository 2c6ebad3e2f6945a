#pragma once
// Behaviour every settings backend must show through the store: run against
// the in-memory backend natively and against the ini file and the registry
// under Wine.

#include "core/settings_store.h"

#include <vector>

struct SettingsCase {
    const char* name;
    // The store has its location chosen; the handle is open for the case.
    void (*run)(SettingsStore& store, SettingsHandle handle);
};

const std::vector<SettingsCase>& settingsCases();
