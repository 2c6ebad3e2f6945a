#pragma once
// Print Details: a character sheet's details, the formatted text it keeps,
// printed on their own in the text-file page format, with footers.

#include <windows.h>

#include <string>

struct CharacterSheet;

// The rich-edit control that holds a sheet's details while they print:
// the open Details window's own, so that edits not yet kept print too, or
// else a control no one sees, loaded with the kept text and destroyed with
// this object.
class HiddenRichEdit {
  public:
    explicit HiddenRichEdit(const CharacterSheet& sheet);
    ~HiddenRichEdit();
    HiddenRichEdit(const HiddenRichEdit&) = delete;
    HiddenRichEdit& operator=(const HiddenRichEdit&) = delete;
    // Null when the control could not be made.
    HWND control() const { return control_; }

  private:
    HWND control_ = nullptr;
    bool ownsControl_ = false;
};

// Whether the sheet has details to print: the open Details window's text,
// or else the kept one.
bool hasDetails(const CharacterSheet& sheet);

// Lays the details out in a hidden rich-edit control and prints them in a
// job of their own; 1 printed, 0 not (after a message, or quietly when the
// user cancelled).
int printCharsheetDetails(HWND owner, const CharacterSheet& sheet);
