/*
 * Checks how the die roller's options, window position, buttons and history are stored and read
 * back. The fixture puts a memory backend behind the global settings store and points it at an ini
 * name, so writes can be looked up by key.
 */
#include "shell/die_roller_settings.h"

#include "core/memory_settings_backend.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kIni = "c:\\vell\\vell.ini";

class DieRollerSettingsTest : public testing::Test {
  protected:
    // The earlier backend is kept, since the store is shared by the whole program and has to be
    // given back.
    void SetUp() override {
        previous = &setSettingsBackend(backend);
        settingsStore().useIniFile(kIni);
    }
    // The backend is a member of the fixture, so it has to be replaced before the fixture is
    // destroyed, or the store would be left with a dead object.
    void TearDown() override {
        setSettingsBackend(*previous);
        settingsStore().useRegistry();
    }
    std::string stored(const char* key) {
        // The default makes a key that was not written distinct from one stored empty.
        return backend.readProfile(kIni, kDieRollerSection, key, "<none>");
    }

    MemorySettingsBackend backend;
    SettingsBackend* previous = nullptr;
};

} // namespace

TEST_F(DieRollerSettingsTest, OptionsHaveTheirDefaultsAndRoundTrip) {
    SettingsBatch settings;
    DieRollerOptions options = readDieRollerOptions(settings);
    EXPECT_FALSE(options.showBody);
    EXPECT_TRUE(options.showRolls);
    EXPECT_EQ(options.fontSize, 16);
    EXPECT_TRUE(options.playSounds);

    options.showBody = true;
    options.fontSize = 40;
    options.alwaysOnTop = true;
    writeDieRollerOptions(settings, options);
    // Read straight from the backend while the batch is still alive, so the write must already
    // have arrived there.
    EXPECT_EQ(stored("Die Font Size"), "40");
    EXPECT_EQ(stored("Show BODY"), "1");
    DieRollerOptions back = readDieRollerOptions(settings);
    EXPECT_TRUE(back.showBody);
    EXPECT_TRUE(back.alwaysOnTop);
    EXPECT_EQ(back.fontSize, 40);

    // A left edge of -1 means that no position has been stored yet.
    EXPECT_EQ(readDieRollerPosition(settings).left, -1);
    writeDieRollerPosition(settings, ScreenRect{10, 20, 410, 320});
    EXPECT_EQ(stored("Screen Position"), "10 20 410 320");
    EXPECT_EQ(readDieRollerPosition(settings).bottom, 320);
}

TEST_F(DieRollerSettingsTest, FontSizesFrom8To128AreAccepted) {
    struct Case {
        const char* text;
        std::optional<int> size;
    };
    // Spaces around the number are accepted, but not letters after it. The last number is too
    // large for a 32-bit int and must be refused, not wrapped into some other size.
    const Case cases[] = {{"8", 8},
                          {"128", 128},
                          {" 16 ", 16},
                          {"7", std::nullopt},
                          {"200", {}},
                          {"12a", std::nullopt},
                          {"", std::nullopt},
                          {"-9", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parseDieFontSize(c.text), c.size) << c.text;
}

TEST_F(DieRollerSettingsTest, HistoryKeepsOneEntryPerDiceTextAndElevenAtMost) {
    std::vector<std::string> history;
    EXPECT_TRUE(enterDieHistory(history, "3d6"));
    EXPECT_FALSE(enterDieHistory(history, "3D6")) << "the same without regard to case";
    for (int i = 0; i < 11; ++i)
        enterDieHistory(history, "d" + std::to_string(i + 4));
    // The loop adds d4 to d14 after 3d6, twelve texts in all, so the oldest, 3d6, has dropped out
    // and the newest is in front.
    EXPECT_EQ(history.size(), kDieHistoryShown);
    EXPECT_EQ(history.front(), "d14");

    // Ten come back after a restart, with the buttons.
    std::vector<std::string> buttons(kDieButtons, "d6");
    buttons[1] = "2d6+1";
    SettingsBatch settings;
    writeDieButtonsAndHistory(settings, buttons, history);
    std::vector<std::string> read = readDieHistory(settings);
    // Eleven entries were handed over and ten are kept, so the oldest one is lost on the way.
    EXPECT_EQ(read.size(), kDieHistoryKept);
    EXPECT_EQ(read.front(), "d14");
    EXPECT_EQ(readDieButtons(settings)[1], "2d6+1");

    // A shorter history clears the entries after it.
    writeDieButtonsAndHistory(settings, buttons, {"d20"});
    // The old entries must be gone from the store, or d13 and those after it would come back
    // behind d20.
    EXPECT_EQ(readDieHistory(settings), std::vector<std::string>{"d20"});
}
