#pragma once
// Which entries of the character-sheet menu are enabled, and which checked,
// for the field that has the focus in a sheet or dialog window.

#include <vector>

enum class FocusedFieldKind { none, editText, editVariable, list, other };

// What the window code reads from the focused control and its sheet.
struct SheetMenuFacts {
    FocusedFieldKind focus = FocusedFieldKind::none;
    bool fieldEdited = false;       // an edit field's typing is not committed yet
    bool fieldHasSelection = false; // an edit field's selection is not empty
    bool clipboardHasText = false;
    bool undoHistoryHasEntries = false;
    bool overlappingWindows = false;
};

struct MenuEntryState {
    int id = 0;
    bool enabled = false;
    bool checked = false;
};

// The state of every entry the focus decides. The list commands stay greyed
// in sheet and dialog windows: a list field has no command handler yet, and
// an enabled entry must do something.
std::vector<MenuEntryState> sheetMenuEntryStates(const SheetMenuFacts& facts);
