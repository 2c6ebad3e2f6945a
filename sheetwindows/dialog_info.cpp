/*
 * Carries a dialog's editable information out of its record and back. dialogInfoOf takes a copy,
 * the editing works on such a copy, dialogInfoChanges compares the two states, and applyDialogInfo
 * writes the result to the record. Applying moves the texts out of the edited information, so the
 * comparison has to come first.
 */
#include "sheetwindows/dialog_info.h"

#include "sheetwindows/list_info.h"

DialogInfo dialogInfoOf(const SheetDialogRecord& dialog) {
    DialogInfo info;
    info.name = dialog.name;
    info.menuChar = dialog.menuChar;
    info.font = dialog.font.spec;
    info.checkExp = dialog.checkExp;
    info.checkMsg = dialog.checkMsg;
    info.defCheckExp = dialog.defCheckExp;
    info.defCheckMsg = dialog.defCheckMsg;
    info.help = dialog.help;
    info.skinFile = dialog.skinFile;
    info.backColor = dialog.backColor;
    // The record keeps this as one bit of its flags; applyDialogInfo turns it back into that bit.
    info.useBackColor = (dialog.flags & kDialogBackColor) != 0;
    return info;
}

// A new name and a new background colour, with no checks, help or skin, give 2 + 32 = 34. The
// cancelled bit is never set here.
int dialogInfoChanges(const DialogInfo& before, const DialogInfo& edited) {
    int bits = 0;
    if (fontShowsDifferently(before.font, edited.font))
        bits |= kDialogFontChanged;
    if (before.name != edited.name)
        bits |= kDialogNameChanged;
    if (before.menuChar != edited.menuChar)
        bits |= kDialogMenuCharChanged;
    // This bit reports presence, not change: a check that was left as it was still sets it, and
    // one that was removed does not.
    if (edited.checkExp || edited.checkMsg || edited.defCheckExp || edited.defCheckMsg ||
        edited.help)
        bits |= kDialogChecksPresent;
    // The skin file names are not compared; a skin on either side is enough, even if it is the
    // same one.
    if (before.skinFile || edited.skinFile || before.backColor != edited.backColor ||
        before.useBackColor != edited.useBackColor)
        bits |= kDialogLookChanged;
    return bits;
}

void applyDialogInfo(SheetDialogRecord& dialog, DialogInfo&& info) {
    dialog.name = std::move(info.name);
    dialog.menuChar = std::move(info.menuChar);
    dialog.font.spec = info.font;
    dialog.checkExp = std::move(info.checkExp);
    dialog.checkMsg = std::move(info.checkMsg);
    dialog.defCheckExp = std::move(info.defCheckExp);
    dialog.defCheckMsg = std::move(info.defCheckMsg);
    dialog.help = std::move(info.help);
    dialog.skinFile = std::move(info.skinFile);
    dialog.backColor = info.backColor;
    // Only this bit is set or cleared, so the dialog's other flags survive the edit.
    if (info.useBackColor)
        dialog.flags |= kDialogBackColor;
    else
        dialog.flags &= ~kDialogBackColor;
}
