/*
 * Carries out the option list's commands on both the item's option chain and the list box rows.
 * Row n stands for the n-th option of the chain, so addOptionToItem and delOpt change both at the
 * same index. The currentRow of the editing context is the shared insertion point: selection
 * changes set it, insertions move it on, and deletions pull it back into range. optionListCommand
 * dispatches to the helpers and refreshes the buttons after each command it knows.
 */
#include "resources/resource.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/option_chain_edit.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/option_chooser.h"
#include "valuation/ui/option_clipboard.h"
#include "valuation/ui/option_edit_dialog.h"
#include "valuation/ui/option_list_box.h"

#include <memory>
#include <vector>

namespace {

// Tells the item editor to recompute and show the item's cost.
constexpr int kShowCostCommand = 104;

HWND editorOf(HWND listBox) {
    return GetParent(listBox);
}

void showCost(HWND listBox) {
    SendMessageA(editorOf(listBox), WM_COMMAND, kShowCostCommand, 0);
}

int rowCount(HWND listBox) {
    return static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
}

bool shiftHeld() {
    return GetKeyState(VK_SHIFT) < 0;
}

// A count of 0 or the error value -1 gives an empty vector. The rows come in ascending order,
// which deleteSelected relies on.
std::vector<int> selectedRows(HWND listBox) {
    const auto count = SendMessageA(listBox, LB_GETSELCOUNT, 0, 0);
    std::vector<int> rows(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (!rows.empty())
        SendMessageA(listBox, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
    return rows;
}

void selectOnly(HWND listBox, int row) {
    // An index of -1 makes LB_SETSEL act on all rows, so this clears the selection before the one
    // row is set.
    SendMessageA(listBox, LB_SETSEL, FALSE, -1);
    SendMessageA(listBox, LB_SETSEL, TRUE, row);
    SendMessageA(listBox, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
}

void editCurrentRow(HWND listBox, bool& modified, int step, bool quick) {
    const int row = currentOptionRow(listBox);
    if (row < 0)
        return;
    // Only addOptionToItem has to undo something after a cancelled edit, so the flag is dropped
    // here.
    bool cancelled = false;
    editOptionAt(editorOf(listBox), listBox, row, modified, cancelled, step, quick);
}

void copySelected(HWND listBox) {
    // With Shift held the command takes the whole list, and the rows stay selected afterwards.
    if (shiftHeld())
        SendMessageA(listBox, LB_SETSEL, TRUE, -1);
    std::unique_ptr<OptionRecord> chain;
    // tail points at the empty link where the next copy belongs, so the chain keeps the order of
    // the rows. If a copy fails, the function returns before the clipboard is touched and the
    // partial chain is freed.
    std::unique_ptr<OptionRecord>* tail = &chain;
    for (int row : selectedRows(listBox)) {
        const auto* option = reinterpret_cast<const OptionRecord*>(
            SendMessageA(listBox, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        if (!option)
            continue;
        *tail = duplicateOption(*option);
        if (!*tail)
            return;
        tail = &(*tail)->next;
    }
    if (chain)
        putOptionsOnClipboard(editorOf(listBox), std::move(chain));
}

void deleteSelected(HWND listBox, bool& modified) {
    const std::vector<int> rows = selectedRows(listBox);
    // Deleting from the bottom up keeps the remaining indexes valid: with rows 1 and 3 selected,
    // removing 1 first would turn 3 into 2.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (delOpt(listBox, *row))
            modified = true;
    }
    OptionEditContext& context = optionEditContext();
    // With currentRow 5 and three rows left this gives 2; with none left it gives -1.
    context.currentRow = std::min(context.currentRow, rowCount(listBox) - 1);
}

void pasteOptions(HWND listBox, bool& modified) {
    const OptionRecord* chain = clipboardOptions();
    if (!chain)
        return;
    OptionEditContext& context = optionEditContext();
    // Without a usable current row the options go to the end; in an empty list this gives -1,
    // which addOptionToItem turns into position 0.
    if (context.currentRow < 0 || rowCount(listBox) == 0)
        context.currentRow = rowCount(listBox) - 1;
    SendMessageA(listBox, LB_SETSEL, FALSE, -1);
    for (const OptionRecord* option = chain; option; option = option->next.get()) {
        bool added = false;
        // Each addition moves currentRow to the new row, so with currentRow 2 two options land in
        // rows 3 and 4, in their old order. select is false because it would deselect the rows
        // pasted before.
        addOptionToItem(editorOf(listBox), listBox, *option, added, false, false);
        if (!added)
            break;
        modified = true;
        SendMessageA(listBox, LB_SETSEL, TRUE, context.currentRow);
    }
    SendMessageA(listBox, LB_SETCARETINDEX, static_cast<WPARAM>(context.currentRow), FALSE);
}

void chooseNewOption(HWND listBox, bool& modified) {
    OptionEditContext& context = optionEditContext();
    // With nothing selected the current row moves to the last one, so new options are appended.
    if (SendMessageA(listBox, LB_GETSELCOUNT, 0, 0) <= 0)
        context.currentRow = rowCount(listBox) - 1;
    if (runOptionChooser(editorOf(listBox), listBox, nullptr) > 0)
        modified = true;
}

} // namespace

int addOptionToItem(HWND owner, HWND listBox, const OptionRecord& master, bool& added, bool edit,
                    bool select) {
    added = false;
    OptionEditContext& context = optionEditContext();
    if (!context.item)
        return 0;
    ItemRecord& item = *context.item;
    const int count = rowCount(listBox);
    // The copy goes after the current row: -1 gives position 0, row 1 of five gives 2, and a row
    // past the end is limited to the count.
    const int position = context.currentRow < 0 ? 0 : std::min(context.currentRow + 1, count);
    OptionRecord* copy = nullptr;
    const int inserted = insertOptionCopy(context.sheet, item, master, position, &copy);
    if (!copy)
        return 0;
    // The row starts empty because its text is made by updateOptionRow, once the option is
    // attached.
    SendMessageA(listBox, LB_INSERTSTRING, static_cast<WPARAM>(position),
                 reinterpret_cast<LPARAM>(""));
    SendMessageA(listBox, LB_SETITEMDATA, static_cast<WPARAM>(position),
                 reinterpret_cast<LPARAM>(copy));
    updateOptionRow(listBox, item, *copy, position, textOrEmpty(copy->value));
    showCost(listBox);
    context.currentRow = position;
    if (select)
        selectOnly(listBox, position);
    // insertOptionCopy can hand out a copy and still return 0; the row then stays, but added
    // remains false.
    if (!inserted) {
        updateOptions(listBox);
        return 0;
    }
    added = true;
    const bool toggle = textOrEmpty(copy->value).starts_with("?+");
    if (!edit || (copy->optionFlags & kOptionNoEdit) || toggle) {
        updateOptions(listBox);
        return 1;
    }
    updateOptions(listBox);
    bool modified = false;
    bool cancelled = false;
    editOptionAt(owner, listBox, position, modified, cancelled, 0, true);
    if (cancelled) {
        // Cancelling takes the new option back and returns to the row before it: position 3 gives
        // current row 2, and position 0 gives -1, so the next addition starts at the top again.
        delOpt(listBox, position);
        added = false;
        context.currentRow = rowCount(listBox) == 0 ? -1 : position - 1;
        updateOptions(listBox);
        return 0;
    }
    updateOptions(listBox);
    return 1;
}

int delOpt(HWND listBox, int row) {
    OptionEditContext& context = optionEditContext();
    if (!context.item)
        return 0;
    const int before = optionCount(*context.item);
    const int removed = removeOptionAt(context.sheet, *context.item, row);
    // The count, not the return value, decides whether the row goes, so the list follows what
    // really happened to the chain.
    if (optionCount(*context.item) < before) {
        SendMessageA(listBox, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
        showCost(listBox);
    }
    return removed;
}

int optionListCommand(HWND listBox, OptionRecord* options, int command, int parameter,
                      bool& modified) {
    switch (command) {
    case IDC_OPTLIST_LIST:
        if (parameter == LBN_SELCHANGE)
            optionEditContext().currentRow = currentOptionRow(listBox);
        else if (parameter == LBN_DBLCLK)
            editCurrentRow(listBox, modified, 0, !shiftHeld());
        break;
    case IDC_OPTLIST_NEW:
        chooseNewOption(listBox, modified);
        break;
    case IDC_OPTLIST_CUT:
        // Copying must come first, while the rows still hold their options. Its Shift handling
        // selects every row, so the deletion then covers all of them too.
        copySelected(listBox);
        deleteSelected(listBox, modified);
        break;
    case IDC_OPTLIST_DELETE:
        deleteSelected(listBox, modified);
        break;
    case IDC_OPTLIST_PASTE:
        pasteOptions(listBox, modified);
        break;
    case IDC_OPTLIST_COPY:
        copySelected(listBox);
        break;
    case IDC_OPTLIST_EDIT:
        editCurrentRow(listBox, modified, 0, !shiftHeld());
        break;
    case IDC_OPTLIST_STEP:
        editCurrentRow(listBox, modified, parameter, !shiftHeld());
        break;
    default:
        return 0;
    }
    // The chain is read again from the item, since the command may have changed its first option
    // and left the passed pointer out of date.
    ItemRecord* item = optionEditContext().item;
    updateOptionButtons(listBox, item ? item->extras().options.get() : options);
    return 1;
}
