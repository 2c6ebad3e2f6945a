#pragma once
// The undo entries of design mode: item rectangles and a dialog's size. The
// records are put back here; the controls and the window follow through the
// design view, which the window library installs.

#include "dialogs/dialog_design.h"
#include "sheet/undo_history.h"

#include <vector>

struct CharacterSheet;

class DialogDesignView {
  public:
    virtual ~DialogDesignView() = default;
    // The item's rectangle changed in its record: move its control.
    virtual void itemRectChanged(SheetDialogRecord& dialog, DialogItem& item) = 0;
    // The dialog's window takes this outer size, keeping its place.
    virtual void sizeDialogWindow(SheetDialogRecord& dialog, int outerWidth, int outerHeight) = 0;
};

// Installs the view and returns the previous one; null removes it.
DialogDesignView* setDialogDesignView(DialogDesignView* view);
// Tells the view, when one is installed and the dialog has a window.
void notifyItemRectChanged(SheetDialogRecord& dialog, DialogItem& item);

// Non-zero while an undo of design mode is being performed: a window that
// is resized by one records no new size change.
bool designUndoRunning();

class DlgItemsRectUndo : public UndoAction {
  public:
    explicit DlgItemsRectUndo(SheetDialogRecord& dialog) : dialog_(dialog) {}
    void addItem(int index, const DialogItem& item);
    bool empty() const { return entries_.empty(); }
    int undo(CharacterSheet& sheet) override;

  private:
    struct Entry {
        int index = 0;
        DesignRect rect;
    };
    SheetDialogRecord& dialog_; // the sheet's
    std::vector<Entry> entries_;
};

class DlgItemRectUndo : public UndoAction {
  public:
    DlgItemRectUndo(SheetDialogRecord& dialog, const DialogItem& item, int index);
    int undo(CharacterSheet& sheet) override;

  private:
    SheetDialogRecord& dialog_; // the sheet's
    int index_;
    DesignRect rect_;
};

class DialogSizeUndo : public UndoAction {
  public:
    DialogSizeUndo(SheetDialogRecord& dialog, int outerWidth, int outerHeight)
        : dialog_(dialog), outerWidth_(outerWidth), outerHeight_(outerHeight) {}
    int undo(CharacterSheet& sheet) override;

  private:
    SheetDialogRecord& dialog_; // the sheet's
    int outerWidth_;
    int outerHeight_;
};

// Records a size change of the dialog's window (change kind 4) unless an
// undo is being performed, and marks the sheet modified with that kind.
void recordDialogResize(CharacterSheet& sheet, SheetDialogRecord& dialog, int oldOuterWidth,
                        int oldOuterHeight);
