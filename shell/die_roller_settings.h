#pragma once
// The die roller's settings (section "Die Roller"): its options, its button
// captions, its history of rolled dice texts and its place on the screen.

#include "core/settings_store.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kDieRollerSection = "Die Roller";
constexpr int kDieButtons = 10;
constexpr std::size_t kDieHistoryKept = 10;  // entries written back
constexpr std::size_t kDieHistoryShown = 11; // entries a list holds at most

struct DieRollerOptions {
    bool showBody = false;
    bool showRolls = true;
    bool drawPips = true;
    bool useBitmaps = true;
    bool drawDice = true;
    int fontSize = 16;
    bool alwaysOnTop = false;
    bool playSounds = true;
};

DieRollerOptions readDieRollerOptions(SettingsHandle settings);
void writeDieRollerOptions(SettingsHandle settings, const DieRollerOptions& options);

// The font size the options dialog accepts: a whole number from 8 to 128.
std::optional<int> parseDieFontSize(const std::string& text);

struct ScreenRect {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
};
ScreenRect readDieRollerPosition(SettingsHandle settings);
void writeDieRollerPosition(SettingsHandle settings, const ScreenRect& rect);

// Button captions 1 to 10; empty where none is saved.
std::vector<std::string> readDieButtons(SettingsHandle settings);
// The history, most recent first, up to the first empty entry.
std::vector<std::string> readDieHistory(SettingsHandle settings);
// The buttons, then the first ten history entries and empty ones up to ten.
void writeDieButtonsAndHistory(SettingsHandle settings, const std::vector<std::string>& buttons,
                               const std::vector<std::string>& history);

// Enters a rolled dice text at the top of the history unless an equal
// one (without regard to case) is there; a full history loses its last
// entry. True when the history changed.
bool enterDieHistory(std::vector<std::string>& history, const std::string& diceText);
