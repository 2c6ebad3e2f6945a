#pragma once
// The "Data Sheet Options" dialog: edits the master option tree of a data
// sheet's game system as a list in which folders open and close in place.
// Every change marks the data sheet modified as it is made.

#include <windows.h>

#include <functional>
#include <memory>

struct CharacterSheet;
struct OptionTreeNode;

struct DataSheetOptionsTarget {
    std::unique_ptr<OptionTreeNode>& tree;
    CharacterSheet* sheet; // the option editor evaluates in its symbol table
    std::function<void()> markModified;
};

// The parameter is the target.
INT_PTR CALLBACK datasheetOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Always 0.
INT_PTR runDataSheetOptionsDialog(HWND owner, DataSheetOptionsTarget& target);
