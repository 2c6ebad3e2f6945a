#pragma once
// The font choice of one dialog item while its property dialog is open: the
// item's index or expression and a copy of its dialog's font list, edited
// apart from the dialog until the property dialog's OK takes them.

#include "sheet/dialog_records.h"

#include <string>
#include <vector>

enum class FontChoice {
    defaultFont,
    expression,
    index,
};

// A font of the copy and the place in the dialog's list it came from (-1 for
// a font added while editing), so that the items using it can follow it.
struct WorkingFont {
    FontSpec spec;
    int origin = -1;
};

struct FontListWorkingCopy {
    int fontIndex = 0;
    std::string fontExp;
    std::vector<WorkingFont> fonts;
    FontChoice openingChoice = FontChoice::defaultFont;
    bool choiceChanged = false;
    bool listChanged = false;
};

// What the item uses: its index when it has one, else its expression.
FontChoice fontChoiceOf(const DialogItem& item);
FontListWorkingCopy makeFontListWorkingCopy(const SheetDialogRecord& dialog,
                                            const DialogItem& item);

// Edits of the copy's list, each giving the line to select afterwards (-1
// for none). A new font goes after the selected line, at the top without
// one; a removed line leaves the line at its place selected, or the last.
int insertWorkingFont(FontListWorkingCopy& copy, int selected, const FontSpec& font);
int removeWorkingFont(FontListWorkingCopy& copy, int selected);
// Exchanges the selected line with the one before (-1) or after (+1) it.
int moveWorkingFont(FontListWorkingCopy& copy, int selected, int step);

// The choice confirmed with the radio, the expression typed and the line
// selected: false when the index was chosen without a selected line, which
// leaves the index 0.
bool takeFontChoice(FontListWorkingCopy& copy, FontChoice choice, const std::string& expression,
                    int selected);

// Puts the copy's fonts in the dialog's place. The items keep the fonts
// they had, wherever those moved, and use the dialog font when theirs was
// removed; all but the one that already took its index from the copy (none
// for none). Gives back the dialog's former list, whose window fonts the
// caller deletes.
std::vector<DialogFontEntry> replaceDialogFontList(SheetDialogRecord& dialog,
                                                   const FontListWorkingCopy& copy,
                                                   const DialogItem* chosen);
