/*
 * Carries the values of a settings dialog from the store into a working copy and, on OK, back into
 * the live preferences and the store. Opening fills a PreferencesDialogValues, and the live
 * preferences stay untouched until acceptPreferencesDialogValues runs. One table of flags drives
 * both the copying and the writing of the check boxes. The dialog background takes a separate path
 * through dialogBackgroundChanged and writeDialogBackground.
 */
#include "core/preferences_dialog_values.h"

#include "core/file_system.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kMaxSourceDirectory = 259;

// A check box of the dialog and where it is kept, in the order OK writes them.
struct DialogFlag {
    bool Preferences::*member;
    bool mainSection;
    const char* key;
};

// A flag missing from this table is neither taken from the dialog nor written on OK, so a new
// check box needs a row here.
constexpr DialogFlag kDialogFlags[] = {
    {&Preferences::binary, true, "binary"},
    {&Preferences::editAddedOptions, true, "editAddedOptions"},
    {&Preferences::disallowIfNotSatisfied, false, "DisallowIfNotSatisfied"},
    {&Preferences::noBadValueDlg, false, "NoBadValueDlg"},
    {&Preferences::checkReq, false, "CheckReq"},
    {&Preferences::showNamesOnly, false, "ShowNamesOnly"},
    {&Preferences::makeBackups, false, "MakeBackups"},
    {&Preferences::showButtonBar, false, "showButtonBar"},
    {&Preferences::showStatusBar, false, "showStatusBar"},
    {&Preferences::askForFilters, false, "AskForFilters"},
    {&Preferences::showHourGlass, false, "ShowHourGlass"},
    {&Preferences::useFractions, false, "UseFractions"},
    {&Preferences::showRules, false, "ShowRules"},
    {&Preferences::confirmMultipleDeletions, false, "ConfirmMultipleDeletions"},
};

} // namespace

PreferencesDialogValues readPreferencesDialogValues(SettingsHandle settings,
                                                    std::string_view mainSection,
                                                    const Preferences& prefs,
                                                    const std::string& sourceDirectory,
                                                    long dialogColour) {
    PreferencesDialogValues values;
    values.prefs = prefs;
    values.dialogColour = dialogColour;
    values.sourceDirectory = sourceDirectory;
    // The editor and the delay have no member in Preferences, so they come from the store; a
    // missing delay shows as "0.0".
    values.editor = readSetting(settings, kPreferencesSection, "Editor", "", kPathSetting);
    values.delaySeconds =
        formatLoadingDelay(readSettingInt(settings, mainSection, "CopyrightDelay", 0));
    return values;
}

// Rounds to tenths, so accepting an untouched dialog can change the stored value: 1240 shows as
// "1.2" and goes back as 1200.
std::string formatLoadingDelay(long milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(milliseconds) / 1000.0);
    return text;
}

// Reads the leading number and ignores what follows it, so "2.5 s" gives 2500.
long parseLoadingDelay(std::string_view seconds) {
    std::string text(seconds);
    double value = std::strtod(text.c_str(), nullptr);
    // Infinity and NaN must go before the conversion to long, which is undefined for them:
    // positive infinity becomes 60, negative infinity and NaN become 0.
    if (!std::isfinite(value))
        value = value > 0 ? 60 : 0;
    if (value > 60)
        value = 60;
    long milliseconds = static_cast<long>(value * 1000);
    return milliseconds < 0 ? 0 : milliseconds;
}

std::optional<std::string> checkSourceDirectory(const std::string& directory) {
    if (!directory.empty() && fileSystem().exists(directory))
        return std::nullopt;
    return "The source directory " + directory + " does not exist.";
}

void acceptPreferencesDialogValues(SettingsHandle settings, std::string_view mainSection,
                                   const PreferencesDialogValues& values, Preferences& prefs,
                                   std::string& sourceDirectory) {
    sourceDirectory = values.sourceDirectory.substr(0, kMaxSourceDirectory);
    // Changes in memory only; this function does not store the measure.
    prefs.measure = values.prefs.measure;
    // Overwrites the old state, so a caller that passes it to dialogBackgroundChanged must read it
    // before this call. Storing it is left to writeDialogBackground.
    prefs.setDlgBGColor = values.prefs.setDlgBGColor;
    for (const DialogFlag& flag : kDialogFlags)
        prefs.*flag.member = values.prefs.*flag.member;

    for (const DialogFlag& flag : kDialogFlags) {
        std::string_view section = flag.mainSection ? mainSection : kPreferencesSection;
        writeSettingInt(settings, section, flag.key, prefs.*flag.member ? 1 : 0);
    }
    writeSettingInt(settings, mainSection, "CopyrightDelay",
                    parseLoadingDelay(values.delaySeconds));
    writeSetting(settings, kPreferencesSection, "Editor", values.editor.c_str());
    writeSetting(settings, mainSection, "Source Directory", sourceDirectory.c_str());
}

// A new colour counts even while the preference is off both times.
bool dialogBackgroundChanged(bool wasOn, long wasColour, bool on, long colour) {
    return wasOn != on || wasColour != colour;
}

long dialogBackgroundFor(bool on, long colour) {
    return on ? colour : kDefaultDialogBackground;
}

// With the preference off the chosen colour is not kept: prefs and the store both get the light
// grey, 12632256 in decimal.
void writeDialogBackground(SettingsHandle settings, Preferences& prefs, bool on, long colour) {
    prefs.setDlgBGColor = on;
    prefs.dlgBGColor = dialogBackgroundFor(on, colour);
    writeSettingInt(settings, kPreferencesSection, "DlgBGColor", prefs.dlgBGColor);
    writeSettingInt(settings, kPreferencesSection, "setDlgBGColor", on ? 1 : 0);
}
