#pragma once
// The designer's switches that outlive the program: snapping to the grid
// ("SnapToGrid") and the text ruler ("ShowRuler") in the main settings
// section.

#include "core/settings_store.h"

#include <string_view>

struct DesignerSwitches {
    bool snapToGrid = false;
    bool showRuler = true;
};

DesignerSwitches readDesignerSwitches(SettingsHandle settings, std::string_view mainSection);
void writeDesignerSwitches(SettingsHandle settings, std::string_view mainSection,
                           const DesignerSwitches& switches);
