#pragma once
// The user's preferences and the remembered state of the shell: read at
// start-up, partly written back at exit. The Preferences dialog edits them.

#include "core/settings_store.h"

#include <optional>
#include <string>
#include <string_view>

// A window's left, top, width and height as the settings keep them.
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct Preferences {
    // Main section.
    std::optional<WindowRect> screenPos;         // the frame; none: the system's default
    std::optional<WindowRect> selectItemDlgRect; // the item selection window
    std::string gameSystem;                      // the current game system
    long maxUndo = 50;
    bool maximized = false;
    bool binary = true;
    bool editAddedOptions = true;
    bool snapToGrid = false;
    bool showRuler = true;
    bool overlappingWindows = false;
    bool printAssociatedFiles = true;
    bool applyRules = false;
    std::string curDir;
    long measure = -1; // 0 metric, 1 English; -1 until the frame takes Windows' choice

    // Section "Preferences".
    bool showButtonBar = true;
    bool showStatusBar = true;
    bool showTipWindow = true;
    bool showRules = true;
    bool confirmMultipleDeletions = true;
    bool showNamesOnly = false;
    bool checkReq = true;
    bool disallowIfNotSatisfied = false;
    bool noBadValueDlg = false;
    bool makeBackups = true;
    bool showHourGlass = true;
    bool askForFilters = true;
    bool useFractions = true;
    bool setDlgBGColor = false;
    long dlgBGColor = -1; // red in the low byte, then green, then blue
};

// The program-wide preferences.
Preferences& preferences();

inline constexpr const char* kPreferencesSection = "Preferences";

// "left top width height"; a left outside 0..screenWidth - 40 or a top
// outside 0..screenHeight - 60 becomes 0, so that the window stays
// reachable. None when the text does not hold four numbers.
std::optional<WindowRect> parseWindowRect(std::string_view text, int screenWidth, int screenHeight);
std::string formatWindowRect(const WindowRect& rect);

// Reads the start-up preferences from the open store, in the order the
// settings are consulted at start-up. The source directory defaults to
// programDirectory.
void readStartupPreferences(SettingsHandle settings, std::string_view mainSection, int screenWidth,
                            int screenHeight, const std::string& programDirectory,
                            std::string& sourceDirectory, Preferences& prefs);

// Makes the preferences that core itself consults take effect: fractions,
// the hourglass and backup copies.
void applyCorePreferences(const Preferences& prefs);

// "Measure" as stored, or windowsMeasure when it is -1 (not chosen).
long resolveMeasure(long stored, long windowsMeasure);

// Writes what the shell remembers between runs: the frame position (unless
// maximised, or not known), the other remembered values, and the current
// directory when known.
void writeExitPreferences(SettingsHandle settings, std::string_view mainSection,
                          const Preferences& prefs, const std::optional<WindowRect>& framePosition,
                          const std::string& currentDirectory);
