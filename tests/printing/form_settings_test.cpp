/*
 * Checks that margins and orientation are stored under a template's file name, using a settings
 * store in memory that the fixture puts in place around each test.
 */
#include "printing/form_settings.h"

#include "core/memory_settings_backend.h"

#include <gtest/gtest.h>

namespace {

class FormSettingsTest : public testing::Test {
  protected:
    // Keeps the backend that was in use, so TearDown can put it back before the fixture's own is
    // destroyed.
    void SetUp() override { previous = &setSettingsBackend(backend); }
    void TearDown() override { setSettingsBackend(*previous); }

    MemorySettingsBackend backend;
    SettingsBackend* previous = nullptr;
};

TEST_F(FormSettingsTest, MarginsAndOrientationAreKeptPerTemplate) {
    FormSettings fresh = readFormSettings("cards.prt", true);
    EXPECT_EQ(0, fresh.margins.left);
    EXPECT_EQ(0, fresh.margins.bottom);
    EXPECT_TRUE(fresh.landscape); // the template's own orientation until set

    FormSettings cards;
    // The values fill left, right, top and bottom in that order, all different so that a swap
    // would show.
    cards.margins = {720, 360, 1440, 180};
    cards.landscape = false;
    writeFormSettings("cards.prt", cards);
    FormSettings read = readFormSettings("cards.prt", true);
    EXPECT_EQ(720, read.margins.left);
    EXPECT_EQ(360, read.margins.right);
    EXPECT_EQ(1440, read.margins.top);
    EXPECT_EQ(180, read.margins.bottom);
    EXPECT_FALSE(read.landscape);
    EXPECT_EQ(0, readFormSettings("other.prt", false).margins.left);
}

} // namespace
