/*
 * Keeps the designer's switches in the settings store as numbers, 1 for on and 0 for off.
 */
#include "printing/designer_switches.h"

DesignerSwitches readDesignerSwitches(SettingsHandle settings, std::string_view mainSection) {
    DesignerSwitches switches;
    // The defaults here match those of the struct, grid off and ruler on; a nonzero number counts
    // as on.
    switches.snapToGrid = readSettingInt(settings, mainSection, "SnapToGrid", 0) != 0;
    switches.showRuler = readSettingInt(settings, mainSection, "ShowRuler", 1) != 0;
    return switches;
}

void writeDesignerSwitches(SettingsHandle settings, std::string_view mainSection,
                           const DesignerSwitches& switches) {
    writeSettingInt(settings, mainSection, "SnapToGrid", switches.snapToGrid ? 1 : 0);
    writeSettingInt(settings, mainSection, "ShowRuler", switches.showRuler ? 1 : 0);
}
