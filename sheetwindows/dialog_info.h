#pragma once
// The information of a dialog that the "Modify Dialog Information" dialog
// edits, held apart from the dialog while it runs, and what changed.

#include "sheet/dialog_records.h"

#include <string>

enum DialogInfoChange : int {
    kDialogFontChanged = 1,
    kDialogNameChanged = 2,
    kDialogMenuCharChanged = 4,
    kDialogInfoCancelled = 8,
    kDialogChecksPresent = 16,
    kDialogLookChanged = 32,
};

struct DialogInfo {
    std::string name;
    std::string menuChar;
    FontSpec font;
    ItemText checkExp;
    ItemText checkMsg;
    ItemText defCheckExp;
    ItemText defCheckMsg;
    ItemText help;
    ItemText skinFile;
    uint32_t backColor = 0;
    bool useBackColor = false;
};

DialogInfo dialogInfoOf(const SheetDialogRecord& dialog);

// The bits of what the edited information changes: the font's face, size
// and colour, the name (with case), the menu character; present checks or
// help keyword; the skin when either has one, the background colour or its
// use.
int dialogInfoChanges(const DialogInfo& before, const DialogInfo& edited);

void applyDialogInfo(SheetDialogRecord& dialog, DialogInfo&& info);
