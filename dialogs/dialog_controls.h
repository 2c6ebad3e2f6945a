#pragma once
// The seam through which portable code touches an item's control. The
// window library installs the real one; tests install a recording fake.
// Calls go through itemControls, so they are made only for an item that has
// a control while a seam is installed.

#include "sheet/dialog_records.h"

#include <string>

class DialogItemControls {
  public:
    virtual ~DialogItemControls() = default;
    virtual void showControlText(DialogItem& item, const std::string& text, bool selectAll) = 0;
    virtual void showCheckState(DialogItem& item, int state) = 0;
    // The entry number stored with the line; -1 when none.
    virtual int comboEntryAtPosition(DialogItem& item, int position) = 0;
    // The line that holds the entry; -1 when none.
    virtual int comboPositionOfEntry(DialogItem& item, int entry) = 0;
    virtual void showComboPosition(DialogItem& item, int position) = 0;
    // Making the fonts is the window's work; this only says which to show.
    virtual void showDefaultValueFont(DialogItem& item, bool defaultFont) = 0;
};

// Installs the seam and returns the previous one; null removes it.
DialogItemControls* setDialogItemControls(DialogItemControls* controls);

// The seam when the item has a control, else null.
DialogItemControls* itemControls(const DialogItem& item);
