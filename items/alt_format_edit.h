#pragma once
// The rules of editing alternate line formats and of the menus that choose
// one, apart from the windows that show them.

#include "sheet/alt_format.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why a format cannot be stored as entered, as the message shows it.
struct AltFormatProblem {
    std::string text;
    std::string caption;

    bool operator==(const AltFormatProblem&) const = default;
};

// Checks the entered name and format for the entry at index of the formats
// (-1 for a new one): the format must not be empty, and the name must be
// neither "Default" nor the name of another entry (without case).
std::optional<AltFormatProblem> checkAltFormat(const AltFormatList& formats, int index,
                                               std::string_view name, std::string_view format);

// Copies each text that differs (case counts) into the entry; whether one
// did. The header is the entry's third text.
bool updateAltFormat(AltFormatEntry& entry, const std::string& name, const std::string& header,
                     const std::string& format);

// What a format's combo-box entry shows: its name, or "(Default)".
std::string altFormatComboText(const AltFormatEntry& entry);

// One entry of the "List Format" menu after "Default"; its command is the
// first list-format command plus the number.
struct ListFormatMenuEntry {
    int number = 0;
    std::string text;
    bool checked = false;

    bool operator==(const ListFormatMenuEntry&) const = default;
};

struct ListFormatMenu {
    bool defaultEnabled = false;
    bool defaultChecked = false;
    std::vector<ListFormatMenuEntry> formats;
};

// The menu for the formats with the chosen one (0: the list's own) checked.
// Names show as written: their ampersands are doubled for the menu.
ListFormatMenu listFormatMenu(const AltFormatList& formats, int chosen);
