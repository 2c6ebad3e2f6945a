/*
 * Checks what lies behind the preferences dialog: turning the loading delay into milliseconds and
 * back, checking the source directory, choosing the background colour, and moving values between
 * the dialog, a Preferences object and the settings store. The store tests run over an in-memory
 * backend, which the fixture swaps in and out again. They seed or inspect that backend directly,
 * while the functions under test reach it through a SettingsBatch.
 */
#include "core/memory_settings_backend.h"
#include "core/preferences_dialog_values.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The store and the fixture's direct backend calls must use the same path, or stored() would not
// find what the store wrote.
constexpr const char* kIni = "c:\\vell\\vell.ini";

TEST(LoadingDelay, SecondsBecomeMillisecondsBetweenNoneAndAMinute) {
    // The result is cut to whole milliseconds and held between 0 and 60000: "0.0009" is 0.9 ms and
    // becomes 0, "75" would be 75000 and becomes 60000. Infinity takes the upper limit, while NaN
    // and text without a number give 0.
    const std::pair<const char*, long> cases[] = {
        {"1.25", 1250}, {"75", 60000}, {"60", 60000}, {"-3", 0},      {"0.0009", 0},
        {"abc", 0},     {"", 0},       {" 2x", 2000}, {"inf", 60000}, {"nan", 0},
    };
    for (auto [text, milliseconds] : cases)
        EXPECT_EQ(parseLoadingDelay(text), milliseconds) << text;
    // One decimal is shown even for whole seconds, so 60000 reads "60.0".
    EXPECT_EQ(formatLoadingDelay(0), "0.0");
    EXPECT_EQ(formatLoadingDelay(1500), "1.5");
    EXPECT_EQ(formatLoadingDelay(60000), "60.0");
}

TEST(SourceDirectoryCheck, OnlyAnExistingNamePasses) {
    // The temporary directory serves as a name that exists on whatever machine runs the test.
    std::string existing = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(checkSourceDirectory(existing), std::nullopt);
    EXPECT_EQ(checkSourceDirectory(existing + "/no-such-vell-directory"),
              "The source directory " + existing + "/no-such-vell-directory does not exist.");
    // The two spaces are right: the empty name stands between them.
    EXPECT_EQ(checkSourceDirectory(""), "The source directory  does not exist.");
}

TEST(DialogBackground, RemadeOnlyWhenThePreferenceOrColourChanged) {
    EXPECT_FALSE(
        dialogBackgroundChanged(false, kDefaultDialogBackground, false, kDefaultDialogBackground));
    EXPECT_TRUE(
        dialogBackgroundChanged(false, kDefaultDialogBackground, true, kDefaultDialogBackground));
    // With the preference on both times, a new colour alone is reason enough to remake the
    // background.
    EXPECT_TRUE(dialogBackgroundChanged(true, 0xff, true, 0xff00));
    EXPECT_EQ(dialogBackgroundFor(true, 0xff), 0xff);
    EXPECT_EQ(dialogBackgroundFor(false, 0xff), kDefaultDialogBackground);
}

class PreferencesDialogStore : public testing::Test {
  protected:
    void SetUp() override {
        // The former backend is remembered for TearDown. The new one goes in before the ini path
        // is chosen, so the store works on memory from then on.
        previous = &setSettingsBackend(backend);
        settingsStore().useIniFile(kIni);
    }
    void TearDown() override {
        // Has to happen before the fixture is destroyed, since the backend in use until now is one
        // of its members.
        setSettingsBackend(*previous);
        settingsStore().useRegistry();
    }
    std::string stored(const char* section, const char* key) {
        // The fallback text tells a key that was never written from one stored as empty.
        return backend.readProfile(kIni, section, key, "<none>");
    }

    MemorySettingsBackend backend;
    SettingsBackend* previous = nullptr;
};

TEST_F(PreferencesDialogStore, OpensWithTheStoredEditorAndDelay) {
    // The editor sits in the shared "Preferences" section, the delay in the section named by the
    // caller.
    backend.writeProfile(kIni, "Preferences", "Editor", "c:\\tools\\edit.exe");
    backend.writeProfile(kIni, "zentor", "CopyrightDelay", "2500");
    Preferences prefs;
    prefs.checkReq = false;
    SettingsBatch settings;
    PreferencesDialogValues values =
        readPreferencesDialogValues(settings, "zentor", prefs, "d:\\orvel", 0x123456);
    EXPECT_EQ(values.editor, "c:\\tools\\edit.exe");
    EXPECT_EQ(values.delaySeconds, "2.5");
    EXPECT_EQ(values.sourceDirectory, "d:\\orvel");
    EXPECT_EQ(values.dialogColour, 0x123456);
    EXPECT_FALSE(values.prefs.checkReq);

    // Another section name still finds the shared editor but has no delay of its own, which shows
    // as "0.0".
    PreferencesDialogValues fresh =
        readPreferencesDialogValues(settings, "other", Preferences{}, "", 0);
    EXPECT_EQ(fresh.editor, "c:\\tools\\edit.exe");
    EXPECT_EQ(fresh.delaySeconds, "0.0");
}

TEST_F(PreferencesDialogStore, OkTakesOnlyTheDialogsPreferencesAndTheyPersist) {
    Preferences current;
    PreferencesDialogValues values;
    // A flag equal to its default would read back correctly even if it had never been written. So
    // binary, checkReq and makeBackups, which default to on, are off here, and showNamesOnly,
    // which defaults to off, is on.
    values.prefs.binary = false;
    values.prefs.editAddedOptions = false;
    values.prefs.showNamesOnly = true;
    values.prefs.checkReq = false;
    values.prefs.disallowIfNotSatisfied = true;
    values.prefs.noBadValueDlg = true;
    values.prefs.makeBackups = false;
    values.prefs.showButtonBar = false;
    values.prefs.showStatusBar = false;
    values.prefs.askForFilters = false;
    values.prefs.showHourGlass = false;
    values.prefs.useFractions = false;
    values.prefs.showRules = false;
    values.prefs.confirmMultipleDeletions = false;
    values.prefs.measure = 0;
    // Not the dialog's: left as they are.
    values.prefs.gameSystem = "Orvel";
    values.prefs.maximized = true;
    // Longer than the 259 characters that are kept, to show the cut both in the returned directory
    // and in the stored one.
    values.sourceDirectory = std::string(300, 'd');
    values.editor = "vi.exe";
    values.delaySeconds = "75";
    std::string source;
    {
        // The batch ends with this block, before the backend is inspected.
        SettingsBatch settings;
        acceptPreferencesDialogValues(settings, "zentor", values, current, source);
    }
    EXPECT_EQ(source, std::string(259, 'd'));
    // The measure reaches the running preferences at once, although it is not stored here.
    EXPECT_EQ(current.measure, 0);
    EXPECT_EQ(current.gameSystem, "");
    EXPECT_FALSE(current.maximized);
    EXPECT_EQ(stored("zentor", "CopyrightDelay"), "60000");
    EXPECT_EQ(stored("zentor", "binary"), "0");
    EXPECT_EQ(stored("Preferences", "Editor"), "vi.exe");
    EXPECT_EQ(stored("zentor", "Measure"), "<none>"); // kept for the exit

    // Starts from a fresh object, so what it holds afterwards comes from the store or the defaults
    // and not from the dialog values.
    Preferences reread;
    std::string rereadSource;
    {
        SettingsBatch settings;
        readStartupPreferences(settings, "zentor", 1024, 768, "c:\\vell", rereadSource, reread);
    }
    EXPECT_EQ(rereadSource, source);
    // Pointers to members let one loop compare the flags set above; a flag added to the dialog
    // needs a line in both places.
    for (bool Preferences::*flag :
         {&Preferences::binary, &Preferences::editAddedOptions, &Preferences::showNamesOnly,
          &Preferences::checkReq, &Preferences::disallowIfNotSatisfied, &Preferences::noBadValueDlg,
          &Preferences::makeBackups, &Preferences::showButtonBar, &Preferences::showStatusBar,
          &Preferences::askForFilters, &Preferences::showHourGlass, &Preferences::useFractions,
          &Preferences::showRules, &Preferences::confirmMultipleDeletions})
        EXPECT_EQ(reread.*flag, values.prefs.*flag);
}

TEST_F(PreferencesDialogStore, BackgroundOffStoresTheLightGrey) {
    Preferences prefs;
    {
        SettingsBatch settings;
        // 0x00ff00 is stored in decimal, as 65280.
        writeDialogBackground(settings, prefs, true, 0x00ff00);
    }
    EXPECT_EQ(stored("Preferences", "DlgBGColor"), "65280");
    EXPECT_EQ(stored("Preferences", "setDlgBGColor"), "1");
    {
        SettingsBatch settings;
        // The colour passed in is ignored when the preference goes off: the default takes its
        // place in memory and in the store, where 12632256 is 0xc0c0c0.
        writeDialogBackground(settings, prefs, false, 0x00ff00);
    }
    EXPECT_FALSE(prefs.setDlgBGColor);
    EXPECT_EQ(prefs.dlgBGColor, kDefaultDialogBackground);
    EXPECT_EQ(stored("Preferences", "DlgBGColor"), "12632256");
    EXPECT_EQ(stored("Preferences", "setDlgBGColor"), "0");
}

} // namespace
