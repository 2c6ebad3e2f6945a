/*
 * Checks the designer's two switches against a settings store in memory: their defaults, then the
 * stored form and the values read back.
 */
#include "printing/designer_switches.h"

#include "core/memory_settings_backend.h"

#include <gtest/gtest.h>

namespace {

TEST(DesignerSwitchesTest, AbsentSettingsGiveNoSnapAndTheRulerAndWrittenOnesReadBack) {
    MemorySettingsBackend backend;
    SettingsBackend& previous = setSettingsBackend(backend);
    {
        // The inner block ends the batch before the previous backend is put back.
        SettingsBatch batch;
        const DesignerSwitches fresh = readDesignerSwitches(batch, "Veltrane");
        EXPECT_FALSE(fresh.snapToGrid);
        EXPECT_TRUE(fresh.showRuler);
        writeDesignerSwitches(batch, "Veltrane", {true, false});
        // The fallback of -1 tells a stored 0 from a setting that is absent.
        EXPECT_EQ(1, readSettingInt(batch, "Veltrane", "SnapToGrid", -1));
        EXPECT_EQ(0, readSettingInt(batch, "Veltrane", "ShowRuler", -1));
        const DesignerSwitches read = readDesignerSwitches(batch, "Veltrane");
        EXPECT_TRUE(read.snapToGrid);
        EXPECT_FALSE(read.showRuler);
    }
    setSettingsBackend(previous);
}

} // namespace
