#pragma once
// Alternate line formats in windows: the "EditAltFormat" dialog, the combo
// box of a list's or item's formats with its Add, Edit and Delete buttons,
// and the "List Format" menus that choose one.

#include "core/ui/dialog_base.h"
#include "sheet/alt_format.h"

#include <windows.h>

struct SheetListRecord;

// Edits one format of an array (index -1: a new one, not yet in it). OK
// refuses an empty format and a reserved or taken name with a message and
// stays open; otherwise it copies the fields that differ into the record.
class AltFormatDialog : public DialogBase {
  public:
    AltFormatDialog(HWND parent, AltFormatEntry& entry, const AltFormatList& formats, int index);

    // Whether OK changed the record.
    bool changed() const { return changed_; }

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    bool accept();

    AltFormatEntry& entry_;
    const AltFormatList& formats_;
    int index_;
    bool changed_ = false;
};

// Fills the combo box with the formats' names and selects format number
// (1-based; 0 selects the first entry). The combo box's entries stand in the
// order of the array.
void fillAltFormatCombo(HWND combo, const AltFormatList& formats, int number);
// Runs the dialog on a new format; after OK inserts it after the combo box's
// selection (at the top without one), selects it and sets changed.
void addAltFormat(AltFormatList& formats, HWND owner, HWND combo, bool& changed);
// Runs the dialog on the selected format; when OK changed it, its entry is
// renewed and changed set.
void editAltFormat(AltFormatList& formats, HWND owner, HWND combo, bool& changed);
// Removes the selected format, selects the same place or the new last one
// and sets changed.
void deleteAltFormat(AltFormatList& formats, HWND combo, bool& changed);

// The first submenu of the menu whose first entry has the command id; null
// when none.
HMENU findSubmenuById(HMENU menu, UINT id);
// Keeps only the submenu's first entry ("Default") and appends the formats,
// the chosen one (0: the default) checked; the default is greyed without
// formats.
void fillListFormatMenu(HMENU submenu, int chosen, const AltFormatList& formats);
// For a list with alternate formats, tracks a popup of them at the position
// of the last message; its commands go to the list's window.
void showAltFormatPopup(HWND listWindow, SheetListRecord& list);
