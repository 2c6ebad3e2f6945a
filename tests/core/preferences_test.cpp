/*
 * Checks how preferences survive from one run to the next: readStartupPreferences fills a
 * Preferences object from the settings store, and writeExitPreferences puts the remembered values
 * back. Window rectangles travel as text of four numbers and are moved back onto the screen when
 * parsed. The fixture places an in-memory backend under the shared store, so a test can seed keys
 * with store(), run the real code and look at the outcome with stored().
 */
#include "core/memory_settings_backend.h"
#include "core/preferences.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kIni = "c:\\vell\\vell.ini";

TEST(WindowRectText, ParsesAndKeepsTheWindowOnScreen) {
    struct Case {
        const char* text;
        std::optional<WindowRect> expected;
    };
    // Each axis is judged alone, and a position out of range becomes 0 while the size stays as it
    // is. On a 1024 by 768 screen the last accepted position is 984, 708, which leaves 40 columns
    // and 60 rows; 985, 709 goes back to 0, 0. Text with fewer than four numbers gives no
    // rectangle.
    const Case cases[] = {
        {"10 20 800 600", WindowRect{10, 20, 800, 600}},
        {"5000 100 800 600", WindowRect{0, 100, 800, 600}},
        {"984 708 100 100", WindowRect{984, 708, 100, 100}},
        {"985 709 100 100", WindowRect{0, 0, 100, 100}},
        {"-5 -1 300 200", WindowRect{0, 0, 300, 200}},
        {"1 2 3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseWindowRect(c.text, 1024, 768), c.expected) << c.text;
    // Writing does not correct anything: a negative position is kept and only dealt with on the
    // next read.
    EXPECT_EQ(formatWindowRect({-4, 3, 800, 600}), "-4 3 800 600");
}

// The program-wide store over an in-memory ini file.
class PreferencesStore : public testing::Test {
  protected:
    void SetUp() override {
        // TearDown needs the former backend, because this one dies with the fixture while the
        // store lives on.
        previous = &setSettingsBackend(backend);
        settingsStore().useIniFile(kIni);
    }
    void TearDown() override {
        setSettingsBackend(*previous);
        settingsStore().useRegistry();
    }
    std::string stored(const char* section, const char* key) {
        return backend.readProfile(kIni, section, key, "<none>");
    }
    void store(const char* section, const char* key, const char* text) {
        // Goes to the backend directly, so that the seeded text does not depend on the writing
        // code under test.
        backend.writeProfile(kIni, section, key, text);
    }
    Preferences read(std::string& source) {
        Preferences prefs;
        SettingsBatch settings;
        // "c:\\vell" is the source directory to fall back on when none is stored; 1024 and 768 are
        // the screen that window positions are held to.
        readStartupPreferences(settings, "zentor", 1024, 768, "c:\\vell", source, prefs);
        return prefs;
    }

    MemorySettingsBackend backend;
    SettingsBackend* previous = nullptr;
};

TEST_F(PreferencesStore, MissingKeysTakeTheirDefaults) {
    std::string source;
    Preferences prefs = read(source);
    EXPECT_EQ(source, "c:\\vell");
    EXPECT_FALSE(prefs.screenPos);
    EXPECT_EQ(prefs.maxUndo, 50);
    EXPECT_TRUE(prefs.binary && prefs.showRuler && prefs.showStatusBar && prefs.showButtonBar);
    EXPECT_TRUE(prefs.checkReq && prefs.useFractions && prefs.makeBackups);
    EXPECT_FALSE(prefs.maximized || prefs.setDlgBGColor || prefs.showNamesOnly);
    // Here -1 means that no colour has been stored, as 0 would be a real colour, black.
    EXPECT_EQ(prefs.dlgBGColor, -1);
}

TEST_F(PreferencesStore, ReadsStoredValues) {
    store("zentor", "Source Directory", "d:\\orvel");
    store("zentor", "screenPos", "5000 100 800 600");
    store("zentor", "gameSystem", "Orvel");
    store("zentor", "MaxUndo", "7");
    store("zentor", "maximized", "1");
    store("Preferences", "SHOWSTATUSBAR", "0");
    // The decimal form of 0xff0000.
    store("Preferences", "DlgBGColor", "16711680");
    std::string source;
    Preferences prefs = read(source);
    EXPECT_EQ(source, "d:\\orvel");
    EXPECT_EQ(prefs.screenPos, (WindowRect{0, 100, 800, 600}));
    EXPECT_EQ(prefs.gameSystem, "Orvel");
    EXPECT_EQ(prefs.maxUndo, 7);
    EXPECT_TRUE(prefs.maximized);
    EXPECT_FALSE(prefs.showStatusBar);
    EXPECT_EQ(prefs.dlgBGColor, 0xff0000);
}

TEST_F(PreferencesStore, ExitWritesRememberedValues) {
    Preferences prefs;
    prefs.gameSystem = "Orvel";
    prefs.measure = 0;
    prefs.showNamesOnly = true;
    prefs.selectItemDlgRect = WindowRect{1, 2, 3, 4};
    {
        SettingsBatch settings;
        // The frame's rectangle and the current directory are passed in, since they are not part
        // of Preferences.
        writeExitPreferences(settings, "zentor", prefs, WindowRect{10, 20, 640, 480}, "d:\\work");
    }
    EXPECT_EQ(stored("zentor", "screenPos"), "10 20 640 480");
    EXPECT_EQ(stored("zentor", "selectItemDlgRect"), "1 2 3 4");
    EXPECT_EQ(stored("zentor", "gameSystem"), "Orvel");
    EXPECT_EQ(stored("zentor", "Measure"), "0");
    EXPECT_EQ(stored("zentor", "maximized"), "0");
    EXPECT_EQ(stored("zentor", "curDir"), "d:\\work");
    EXPECT_EQ(stored("Preferences", "ShowNamesOnly"), "1");
    // Never set by this test: defaults are written out as well, not just changed values.
    EXPECT_EQ(stored("Preferences", "CheckReq"), "1");
}

TEST_F(PreferencesStore, MaximisedFrameKeepsItsOldPosition) {
    // The normal position of an earlier run. A maximised frame covers the screen, and storing that
    // rectangle would lose the place to go back to.
    store("zentor", "screenPos", "1 2 300 400");
    Preferences prefs;
    prefs.maximized = true;
    {
        SettingsBatch settings;
        writeExitPreferences(settings, "zentor", prefs, WindowRect{0, 0, 1024, 768}, "");
    }
    EXPECT_EQ(stored("zentor", "screenPos"), "1 2 300 400");
    EXPECT_EQ(stored("zentor", "maximized"), "1");
    // An empty current directory is not written at all.
    EXPECT_EQ(stored("zentor", "curDir"), "<none>");
}

TEST(Measure, UnchosenTakesWindowsSystem) {
    // -1 stands for no choice and takes the second argument; 0 is a real choice and wins over it.
    EXPECT_EQ(resolveMeasure(-1, 0), 0);
    EXPECT_EQ(resolveMeasure(-1, 1), 1);
    EXPECT_EQ(resolveMeasure(0, 1), 0);
}

} // namespace
