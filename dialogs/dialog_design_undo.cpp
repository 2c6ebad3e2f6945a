/*
 * Puts item rectangles and dialog sizes back when design-mode changes are undone. Rectangles are
 * written to the record first and the installed view is told afterwards. A dialog's size goes
 * through the view when there is a window to resize, and straight into the record otherwise. Each
 * undo here raises a shared depth count while it runs, which keeps a resize it causes from being
 * recorded as a new change.
 */
#include "dialogs/dialog_design_undo.h"

#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"

namespace {

DialogDesignView* installedView = nullptr;
// A count rather than a flag, so that an undo ending inside another one does not clear the mark
// too early.
int undoDepth = 0;

class UndoRunning {
  public:
    UndoRunning() { ++undoDepth; }
    ~UndoRunning() { --undoDepth; }
    UndoRunning(const UndoRunning&) = delete;
    UndoRunning& operator=(const UndoRunning&) = delete;
};

// The record is put back even without a window, so that an undo never
// leaves the history shorter with nothing restored.
void restoreItemRect(SheetDialogRecord& dialog, int index, const DesignRect& rect) {
    // The entry knows its item by place in the chain, so the chain must have the order it had when
    // the entry was made; a place without an item is skipped.
    DialogItem* item = dlgItemAt(dialog, index);
    if (!item)
        return;
    setDlgItemRectRecord(*item, rect);
    notifyItemRectChanged(dialog, *item);
}

} // namespace

DialogDesignView* setDialogDesignView(DialogDesignView* view) {
    DialogDesignView* previous = installedView;
    installedView = view;
    return previous;
}

void notifyItemRectChanged(SheetDialogRecord& dialog, DialogItem& item) {
    if (installedView && dialog.window)
        installedView->itemRectChanged(dialog, item);
}

bool designUndoRunning() {
    return undoDepth != 0;
}

void DlgItemsRectUndo::addItem(int index, const DialogItem& item) {
    entries_.push_back({index, dlgItemRect(item)});
}

int DlgItemsRectUndo::undo(CharacterSheet& /*sheet*/) {
    const UndoRunning running;
    for (const Entry& entry : entries_)
        restoreItemRect(dialog_, entry.index, entry.rect);
    return 1;
}

DlgItemRectUndo::DlgItemRectUndo(SheetDialogRecord& dialog, const DialogItem& item, int index)
    : dialog_(dialog), index_(index), rect_(dlgItemRect(item)) {}

int DlgItemRectUndo::undo(CharacterSheet& /*sheet*/) {
    const UndoRunning running;
    restoreItemRect(dialog_, index_, rect_);
    return 1;
}

int DialogSizeUndo::undo(CharacterSheet& /*sheet*/) {
    const UndoRunning running;
    if (installedView && dialog_.window) {
        installedView->sizeDialogWindow(dialog_, outerWidth_, outerHeight_);
    } else {
        dialog_.outerWidth = outerWidth_;
        dialog_.outerHeight = outerHeight_;
    }
    return 1;
}

void recordDialogResize(CharacterSheet& sheet, SheetDialogRecord& dialog, int oldOuterWidth,
                        int oldOuterHeight) {
    if (designUndoRunning())
        return;
    recordUndo(sheet, kChangeDialogSize,
               std::make_unique<DialogSizeUndo>(dialog, oldOuterWidth, oldOuterHeight));
    setSheetModified(&sheet, 1, nullptr, kChangeDialogSize);
}
