#pragma once
// Print Details: a character sheet's details, the formatted text it keeps,
// printed on their own in the text-file page format, with footers.

#include <windows.h>

#include <string>

struct CharacterSheet;

// A rich-edit control no one sees, holding the details' rich text while
// they print; destroyed with it.
class HiddenRichEdit {
  public:
    explicit HiddenRichEdit(const std::string& rtf);
    ~HiddenRichEdit();
    HiddenRichEdit(const HiddenRichEdit&) = delete;
    HiddenRichEdit& operator=(const HiddenRichEdit&) = delete;
    // Null when the control could not be made.
    HWND control() const { return control_; }

  private:
    HWND control_ = nullptr;
};

bool hasDetails(const CharacterSheet& sheet);

// Lays the details out in a hidden rich-edit control and prints them in a
// job of their own; 1 printed, 0 not (after a message, or quietly when the
// user cancelled).
int printCharsheetDetails(HWND owner, const CharacterSheet& sheet);
