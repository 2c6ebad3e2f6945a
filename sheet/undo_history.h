#pragma once
// The undo history of a sheet: a bounded stack of actions that each put one
// change back. Undo takes the newest entry, lets its action restore the
// change and gives the sheet back the modified state it had when the entry
// was recorded. There is no redo.

#include <deque>
#include <memory>

struct CharacterSheet;

class UndoAction {
  public:
    virtual ~UndoAction();
    // Gives up what the action keeps for undoing, when its entry is dropped
    // without being undone.
    virtual void releaseSavedData() {}
    virtual int undo(CharacterSheet& sheet) = 0;
    // After an undo that could not put everything back: the entry stays.
    virtual bool keepsSomethingToUndo() const { return false; }
};

struct UndoEntry {
    int changeKind = 0;
    std::unique_ptr<UndoAction> action;
    bool sheetWasModified = false;
};

struct UndoStack {
    std::deque<UndoEntry> entries; // newest last
};

// Pushes the action onto the sheet's history (made on first use). The
// oldest entries give way so that at most one more than the "MaxUndo"
// preference's count is kept (51 changes by default). 1 when recorded, 0
// when the history keeps nothing ("MaxUndo" below 1).
int recordUndo(CharacterSheet& sheet, int changeKind, std::unique_ptr<UndoAction> action);

// The newest entry, or null.
const UndoEntry* topUndoEntry(const UndoStack& stack);
bool isUndoStackEmpty(const UndoStack* stack);

// Undoes the newest entry: the action's result, or 0 when there is none. An
// action that kept part of its change goes back on the stack.
int performUndo(UndoStack& stack, CharacterSheet& sheet);

// Drops every entry, newest first, each releasing what it kept.
void discardUndoEntries(UndoStack& stack);

// Drops every entry and the history itself (saving, closing).
void clearUndoStack(CharacterSheet& sheet);
