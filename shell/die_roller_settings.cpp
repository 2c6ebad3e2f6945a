/*
 * Moves the die roller's options, window position, buttons and history between the settings store
 * and plain values. Numbers read from the store are checked, with defaults standing in for
 * unusable ones. Buttons and history live under numbered keys that count from 1, while the vectors
 * count from 0. The history is kept newest first, so a limit on its length drops the oldest
 * entries.
 */
#include "shell/die_roller_settings.h"

#include "core/text_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Any stored number but 0 counts as true.
bool readFlag(SettingsHandle settings, const char* key, bool fallback) {
    return readSettingInt(settings, kDieRollerSection, key, fallback ? 1 : 0) != 0;
}

std::string numberedKey(const char* prefix, int number) {
    return prefix + std::to_string(number);
}

} // namespace

DieRollerOptions readDieRollerOptions(SettingsHandle settings) {
    DieRollerOptions options;
    options.showBody = readFlag(settings, "Show BODY", false);
    options.showRolls = readFlag(settings, "Show Rolls", true);
    options.drawPips = readFlag(settings, "Draw D6 Pips", true);
    options.useBitmaps = readFlag(settings, "Use Die Bitmaps", true);
    options.drawDice = readFlag(settings, "Draw Dice", true);
    long size = readSettingInt(settings, kDieRollerSection, "Die Font Size", 16);
    // A size outside 8 to 128 is replaced by 16, not moved to the nearer limit: 200 becomes 16.
    // The test is made on the long, before the cast could cut it.
    options.fontSize = size >= 8 && size <= 128 ? static_cast<int>(size) : 16;
    options.alwaysOnTop = readFlag(settings, "Always On Top", false);
    options.playSounds = readFlag(settings, "Play Sound Effects", true);
    return options;
}

void writeDieRollerOptions(SettingsHandle settings, const DieRollerOptions& options) {
    writeSettingInt(settings, kDieRollerSection, "Show BODY", options.showBody);
    writeSettingInt(settings, kDieRollerSection, "Show Rolls", options.showRolls);
    writeSettingInt(settings, kDieRollerSection, "Draw D6 Pips", options.drawPips);
    writeSettingInt(settings, kDieRollerSection, "Use Die Bitmaps", options.useBitmaps);
    writeSettingInt(settings, kDieRollerSection, "Draw Dice", options.drawDice);
    writeSettingInt(settings, kDieRollerSection, "Die Font Size", options.fontSize);
    writeSettingInt(settings, kDieRollerSection, "Always On Top", options.alwaysOnTop);
    writeSettingInt(settings, kDieRollerSection, "Play Sound Effects", options.playSounds);
}

std::optional<int> parseDieFontSize(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    // At most four characters may remain between the blanks, which keeps atoi within the range of
    // int. "0016" passes as 16, while "00016" is refused.
    if (start == std::string::npos || end - start > 3)
        return std::nullopt;
    std::string digits = text.substr(start, end - start + 1);
    // Signs and inner blanks are refused here, so "+24" and "2 4" give no size although " 24 "
    // gives 24.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int size = std::atoi(digits.c_str());
    if (size < 8 || size > 128)
        return std::nullopt;
    return size;
}

ScreenRect readDieRollerPosition(SettingsHandle settings) {
    std::string text =
        readSetting(settings, kDieRollerSection, "Screen Position", "-1 -1 -1 -1", 64);
    ScreenRect rect;
    // sscanf may have filled some of the fields before it stopped, so anything short of four
    // numbers resets the whole rectangle.
    if (std::sscanf(text.c_str(), "%d %d %d %d", &rect.left, &rect.top, &rect.right,
                    &rect.bottom) != 4)
        rect = ScreenRect{};
    return rect;
}

void writeDieRollerPosition(SettingsHandle settings, const ScreenRect& rect) {
    // Four 32-bit numbers of at most 11 characters, three blanks and the NUL need 48 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
    writeSetting(settings, kDieRollerSection, "Screen Position", text);
}

// The result has kDieButtons entries even when some are empty, so that each caption keeps its
// button's place.
std::vector<std::string> readDieButtons(SettingsHandle settings) {
    std::vector<std::string> buttons;
    for (int i = 1; i <= kDieButtons; ++i)
        buttons.push_back(
            readSetting(settings, kDieRollerSection, numberedKey("dierollbutton", i), "", 129));
    return buttons;
}

std::vector<std::string> readDieHistory(SettingsHandle settings) {
    std::vector<std::string> history;
    for (int i = 1; i <= static_cast<int>(kDieHistoryKept); ++i) {
        std::string entry =
            readSetting(settings, kDieRollerSection, numberedKey("dieroll", i), "", 129);
        // The first empty entry ends the history. This relies on writeDieButtonsAndHistory
        // blanking the keys behind the last entry.
        if (entry.empty())
            break;
        history.push_back(entry);
    }
    return history;
}

void writeDieButtonsAndHistory(SettingsHandle settings, const std::vector<std::string>& buttons,
                               const std::vector<std::string>& history) {
    for (int i = 1; i <= kDieButtons; ++i) {
        // The conditional makes a temporary string, which the reference keeps alive until the end
        // of the loop body.
        const std::string& caption =
            static_cast<size_t>(i) <= buttons.size() ? buttons[i - 1] : std::string();
        writeSetting(settings, kDieRollerSection, numberedKey("dierollbutton", i), caption.c_str());
    }
    // Every key is written, even for a short history; otherwise entries of a longer one saved
    // earlier would come back on the next read.
    for (size_t i = 0; i < kDieHistoryKept; ++i) {
        const char* entry = i < history.size() ? history[i].c_str() : "";
        writeSetting(settings, kDieRollerSection, numberedKey("dieroll", static_cast<int>(i + 1)),
                     entry);
    }
}

// Returns false and leaves the order alone when the text is already listed, whatever its case. A
// new text goes to the front, and since calls add one entry at a time, dropping one from the back
// holds the limit.
bool enterDieHistory(std::vector<std::string>& history, const std::string& diceText) {
    for (const std::string& entry : history) {
        if (equalTextNoCase(entry, diceText))
            return false;
    }
    history.insert(history.begin(), diceText);
    if (history.size() > kDieHistoryShown)
        history.pop_back();
    return true;
}
