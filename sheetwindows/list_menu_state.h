#pragma once
// Which list commands of the character-sheet menu are enabled for a list,
// shown in a list window or as a list field of a sheet dialog.

#include <vector>

struct MenuEntryState {
    int id = 0;
    bool enabled = false;
    bool checked = false;
};

enum class CurrentLineKind { none, item, sublist };

// What the window code reads from a list box and its list.
struct ListMenuFacts {
    int lines = 0;         // lines shown in the list box
    int selectedLines = 0; // of them, selected
    int maxItems = 0;      // the list's maximum item count; 0 none
    bool hasItems = false;
    CurrentLineKind current = CurrentLineKind::none;
    bool currentHasRequirement = false;
    bool currentSublistTakesCost = false; // a sublist whose cost is typed in
    bool clipboardHasItems = false;
    bool undoHistoryHasEntries = false;
};

// The list commands' states for a list window, or, with inWindow false, for
// a list field that has the focus.
std::vector<MenuEntryState> listEntryStates(const ListMenuFacts& facts, bool inWindow);

// The entries every window of a sheet decides from the sheet alone;
// canGenerate: the sheet names a generation template and script.
std::vector<MenuEntryState> sheetEntryStates(bool hasHelpFile, bool hasScript, bool canGenerate);

// The entries of the list's context menu.
std::vector<MenuEntryState> listToolsEntryStates(const ListMenuFacts& facts);

// Every entry a list window decides: its list commands, and the sheet and
// field commands that do not apply to it.
struct ListWindowMenuFacts {
    ListMenuFacts list;
    bool overlappingWindows = false;
    bool sheetHasHelpFile = false;
    bool sheetHasScript = false;
    bool sheetCanGenerate = false;
};
std::vector<MenuEntryState> listWindowMenuEntryStates(const ListWindowMenuFacts& facts);
