#pragma once
// Which entries of the character-sheet menu are enabled, and which checked,
// for the field that has the focus in a sheet or dialog window.

#include "sheetwindows/list_menu_state.h"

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
    bool sheetHasHelpFile = false;
    bool sheetHasScript = false;
    bool sheetCanGenerate = false;
    ListMenuFacts list = {}; // a focused list field's list box and list
};

// The state of every entry the focus decides.
std::vector<MenuEntryState> sheetMenuEntryStates(const SheetMenuFacts& facts);
