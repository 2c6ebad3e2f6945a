/*
 * Loads settings into a Preferences at start-up, passes some to other modules, and writes a
 * smaller set back at exit. Values come from two sections, the caller's main one and
 * kPreferencesSection, and a key must be read and written in the same one to survive a restart.
 * readStartupPreferences only fills the struct; applyCorePreferences has to run after it for the
 * fractions, hourglass and backup choices to take effect.
 */
#include "core/preferences.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/safe_replace.h"

#include <cstdio>

namespace {

// Text settings are kept in buffers of this size (at most 259 characters).
constexpr std::size_t kGameSystemSetting = 24;

bool readFlag(SettingsHandle settings, std::string_view section, std::string_view key,
              bool defaultValue) {
    // Any stored number but 0 reads as true, while writeFlag stores just 0 or 1.
    return readSettingInt(settings, section, key, defaultValue ? 1 : 0) != 0;
}

void writeFlag(SettingsHandle settings, std::string_view section, std::string_view key,
               bool value) {
    writeSettingInt(settings, section, key, value ? 1 : 0);
}

} // namespace

Preferences& preferences() {
    // Built on the first call and shared by every later caller, so changes made through the
    // reference are seen by them all.
    static Preferences prefs;
    return prefs;
}

std::optional<WindowRect> parseWindowRect(std::string_view text, int screenWidth,
                                          int screenHeight) {
    std::string copy(text);
    WindowRect rect;
    // All four numbers must be read; empty or shorter text gives no rectangle, and anything after
    // the fourth is ignored.
    if (std::sscanf(copy.c_str(), "%d %d %d %d", &rect.left, &rect.top, &rect.width,
                    &rect.height) != 4)
        return std::nullopt;
    // A left edge must lie at least 40 short of the screen's right side: with a width of 1920,
    // 1880 stays and 1881 becomes 0. Left and top are corrected separately; width and height stay
    // as read.
    if (rect.left < 0 || rect.left > screenWidth - 40)
        rect.left = 0;
    if (rect.top < 0 || rect.top > screenHeight - 60)
        rect.top = 0;
    return rect;
}

std::string formatWindowRect(const WindowRect& rect) {
    char text[64];
    // Four ints of at most 11 characters and three spaces take 47, so the text fits.
    std::snprintf(text, sizeof text, "%d %d %d %d", rect.left, rect.top, rect.width, rect.height);
    return text;
}

void readStartupPreferences(SettingsHandle settings, std::string_view mainSection, int screenWidth,
                            int screenHeight, const std::string& programDirectory,
                            std::string& sourceDirectory, Preferences& prefs) {
    const std::string_view main = mainSection;
    // This goes to the caller's string, not into prefs, and falls back to the program directory.
    sourceDirectory =
        readSetting(settings, main, "Source Directory", programDirectory, kPathSetting);
    prefs.screenPos = parseWindowRect(readSetting(settings, main, "screenPos", "", kPathSetting),
                                      screenWidth, screenHeight);
    prefs.selectItemDlgRect =
        parseWindowRect(readSetting(settings, main, "selectItemDlgRect", "", kPathSetting),
                        screenWidth, screenHeight);
    prefs.gameSystem = readSetting(settings, main, "gameSystem", "", kGameSystemSetting);
    prefs.maxUndo = readSettingInt(settings, main, "MaxUndo", 50);
    prefs.maximized = readFlag(settings, main, "maximized", false);
    prefs.binary = readFlag(settings, main, "binary", true);
    prefs.editAddedOptions = readFlag(settings, main, "editAddedOptions", true);
    prefs.snapToGrid = readFlag(settings, main, "SnapToGrid", false);
    prefs.showRuler = readFlag(settings, main, "ShowRuler", true);
    prefs.overlappingWindows = readFlag(settings, main, "OverlappingWindows", false);
    prefs.printAssociatedFiles = readFlag(settings, main, "PrintAssociatedFiles", true);

    prefs.showButtonBar = readFlag(settings, kPreferencesSection, "showButtonBar", true);
    prefs.showStatusBar = readFlag(settings, kPreferencesSection, "showStatusBar", true);
    prefs.showTipWindow = readFlag(settings, kPreferencesSection, "showTipWindow", true);
    prefs.showRules = readFlag(settings, kPreferencesSection, "ShowRules", true);
    prefs.confirmMultipleDeletions =
        readFlag(settings, kPreferencesSection, "ConfirmMultipleDeletions", true);
    // ApplyRules lives in the main section, though ShowRules just above is in the other; moving it
    // would lose the stored value.
    prefs.applyRules = readFlag(settings, main, "ApplyRules", false);

    prefs.curDir = readSetting(settings, main, "curDir", "", kPathSetting);

    prefs.showNamesOnly = readFlag(settings, kPreferencesSection, "ShowNamesOnly", false);
    prefs.checkReq = readFlag(settings, kPreferencesSection, "CheckReq", true);
    prefs.disallowIfNotSatisfied =
        readFlag(settings, kPreferencesSection, "DisallowIfNotSatisfied", false);
    prefs.noBadValueDlg = readFlag(settings, kPreferencesSection, "NoBadValueDlg", false);
    prefs.makeBackups = readFlag(settings, kPreferencesSection, "MakeBackups", true);
    prefs.showHourGlass = readFlag(settings, kPreferencesSection, "ShowHourGlass", true);
    prefs.askForFilters = readFlag(settings, kPreferencesSection, "AskForFilters", true);
    prefs.useFractions = readFlag(settings, kPreferencesSection, "UseFractions", true);
    prefs.setDlgBGColor = readFlag(settings, kPreferencesSection, "setDlgBGColor", false);
    prefs.dlgBGColor = readSettingInt(settings, kPreferencesSection, "DlgBGColor", -1);
}

void applyCorePreferences(const Preferences& prefs) {
    // The values are handed over once: a later change to prefs needs another call.
    setUseFractions(prefs.useFractions);
    setShowHourglassPreference(prefs.showHourGlass);
    setMakeBackupsPreference(prefs.makeBackups);
}

long resolveMeasure(long stored, long windowsMeasure) {
    // Only -1 yields to the Windows measure; any other stored value, 0 included, is kept.
    return stored == -1 ? windowsMeasure : stored;
}

void writeExitPreferences(SettingsHandle settings, std::string_view mainSection,
                          const Preferences& prefs, const std::optional<WindowRect>& framePosition,
                          const std::string& currentDirectory) {
    const std::string_view main = mainSection;
    // A maximized frame's rectangle is not stored, so the last normal position stays for the next
    // start.
    if (!prefs.maximized && framePosition)
        writeSetting(settings, main, "screenPos", formatWindowRect(*framePosition).c_str());
    writeFlag(settings, main, "OverlappingWindows", prefs.overlappingWindows);
    // With no rectangle the stored text is left as it was.
    if (prefs.selectItemDlgRect)
        writeSetting(settings, main, "selectItemDlgRect",
                     formatWindowRect(*prefs.selectItemDlgRect).c_str());
    writeFlag(settings, main, "maximized", prefs.maximized);
    writeSettingInt(settings, main, "Measure", prefs.measure);
    writeFlag(settings, main, "SnapToGrid", prefs.snapToGrid);
    writeFlag(settings, main, "ShowRuler", prefs.showRuler);
    writeFlag(settings, main, "PrintAssociatedFiles", prefs.printAssociatedFiles);
    writeSetting(settings, main, "gameSystem", prefs.gameSystem.c_str());
    writeFlag(settings, kPreferencesSection, "CheckReq", prefs.checkReq);
    writeFlag(settings, kPreferencesSection, "ShowNamesOnly", prefs.showNamesOnly);
    // The directory comes from the argument, not prefs.curDir; an empty one keeps the stored
    // value.
    if (!currentDirectory.empty())
        writeSetting(settings, main, "curDir", currentDirectory.c_str());
}
