#pragma once
// Committing what was typed into an edit control, with an undo entry that
// sets the previous text back.

#include "sheet/undo_history.h"

#include <string>

struct CharacterSheet;
struct DialogItem;

// Holds the item and the text it showed before the change: for an edit
// variable with a display format the text displayed for it, else its text.
class FieldUndoAction : public UndoAction {
  public:
    FieldUndoAction(CharacterSheet& sheet, DialogItem& item);
    // Sets the saved text back through setDlgItemValue (checked and read as
    // typed) and shows it in the control, all of it selected.
    int undo(CharacterSheet& sheet) override;
    const std::string& savedText() const { return savedText_; }

  private:
    DialogItem& item_; // owned by its dialog
    std::string savedText_;
};

// Commits the control's text when it was edited (1 when it was not): sets
// the value, checked and interpreted, and records the undo entry of the
// change unless the value was refused or did not change.
int commitEditedText(CharacterSheet& sheet, DialogItem& item, const std::string& controlText,
                     bool* refused);
