#pragma once
// The option list of the item editors: an owner-drawn list box with several
// selections whose rows hold the edited item's options, with stepping
// arrows, toggle boxes and the item-choice mark, a context menu, and the
// commands of its buttons (ids 201 to 211 of resources/resource.h). Every
// change is carried through to the item of the editing context at once.
//
// The list box is LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL |
// LBS_NOTIFY. An item editor sets the editing context (valuation/option_edit_context.h),
// attaches the list box, passes WM_DRAWITEM of the list to drawOptionListRow,
// turns the stepping message into IDC_OPTLIST_STEP (step 1, or 5 with
// Shift) and hands its option buttons' commands to optionListCommand.

#include "core/ui/subclassed_window.h"

#include <windows.h>

#include <string>

struct ItemRecord;
struct OptionRecord;

// The stepping message the item editors use: wParam's low word is the step
// (+1 or -1, signed), its high word the list's second word; lParam is
// non-zero while Shift is held.
constexpr UINT kOptionStepMessage = WM_USER + 1;

class OptionListBox : public SubclassedWindow {
  public:
    OptionListBox(HWND listBox, UINT stepMessage, WORD secondWord);
    ~OptionListBox() override;

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void sendStep(int step) const;
    LRESULT onBitmapColumnClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onContextMenu(LPARAM lParam);

    UINT stepMessage_;
    WORD secondWord_;
};

// Subclasses the list box (which owns the object) and sets its row height.
OptionListBox& attachOptionListBox(HWND listBox, UINT stepMessage, WORD secondWord);

// Draws one row of an option list.
void drawOptionListRow(const DRAWITEMSTRUCT& draw);

// One row per option of the chain. 1, or 0 after "Internal Error" for an
// option of an unknown kind (the rows before it stay).
int fillOptionListBox(HWND listBox, ItemRecord& item, OptionRecord* options);
// Rewrites every row of the context's item, keeping the caret.
void updateOptions(HWND listBox);
// Rewrites one row (its selection kept, the option attached).
void updateOptionRow(HWND listBox, ItemRecord& item, OptionRecord& option, int row,
                     const std::string& valueText);
// Enables the option buttons of the list's dialog.
void updateOptionButtons(HWND listBox, const OptionRecord* options);
// The selection of a single-selection list; else the one selected row, the
// caret with several or none (-1 for an empty list).
int currentOptionRow(HWND listBox);

// Handles an option command of the item editor and then updates the
// buttons. modified is set when the item changed. parameter: the list's
// notification (IDC_OPTLIST_LIST) or the step (IDC_OPTLIST_STEP). 1 when
// the command was one of the list's.
int optionListCommand(HWND listBox, OptionRecord* options, int command, int parameter,
                      bool& modified);

// Adds a copy of the master option to the context's item after the current
// row; with edit, edits it unless it is "noedit" or a toggle (cancelling
// removes it again); with select it becomes the only selection. added is set
// when the option stays. 1, or 0 when it was removed again or failed.
int addOptionToItem(HWND owner, HWND listBox, const OptionRecord& master, bool& added, bool edit,
                    bool select);

// Deletes the option of the row from the context's item and the list. 1, or
// 0 after a message.
int delOpt(HWND listBox, int row);
