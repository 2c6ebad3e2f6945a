/*
 * Carries out the menu commands of a dialog window in design mode and sets the state of the menu
 * that offers them. designCommand tries the placing commands, then the rectangle commands, then
 * its own switch, and passes what is left to sheetCommand. The edits work on the selected items of
 * the dialog's chain. A change to that chain is followed by renumbering the controls, marking the
 * sheet modified and repainting. Copied items are held by the program while the system clipboard
 * holds only a mark, and Paste needs both. New items are appended to the chain first and get their
 * control window second.
 */
#include "sheetwindows/ui/dialog_design_commands.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "dialogs/dialog_design.h"
#include "dialogs/dialog_item_clipboard.h"
#include "dialogs/new_dialog_item.h"
#include "dialogs/ui/dialog_item_control.h"
#include "dialogs/ui/dialog_window_build.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_free.h"
#include "sheet/sheet_modified.h"
#include "sheet/undo_history.h"
#include "sheetwindows/ui/dialog_design_mode.h"
#include "sheetwindows/ui/dialog_info_dialog.h"
#include "sheetwindows/ui/dialog_item_properties.h"
#include "sheetwindows/ui/sheet_commands.h"

#include <utility>

namespace {

constexpr DWORD kDesignHelpContext = 110;

// The kinds the placing commands put down, in command order.
constexpr int kPlacedKinds[] = {
    kDlgItemText,     kDlgItemEditText, kDlgItemEditVar,  kDlgItemFormula,
    kDlgItemComboBox, kDlgItemGroupBox, kDlgItemCheckbox, kDlgItemPicture,
    kDlgItemList,     kDlgItemButton,   kDlgItemDispBm,
};
constexpr int kPlacedKindCount = static_cast<int>(std::size(kPlacedKinds));
// Placing commands are turned into kinds by subtraction, so their ids must be consecutive: with 11
// kinds IDM_PLACE_BITMAP has to be IDM_PLACE_TEXT + 10. Only the count is checked here; the order
// of the ids must be kept equal to the order of the table by hand.
static_assert(IDM_PLACE_BITMAP - IDM_PLACE_TEXT + 1 == kPlacedKindCount);

// Called after the chain lost items or changed its order, since the controls' numbers follow the
// items' places in the chain.
void restack(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog) {
    renumberDlgItemControls(dialog);
    markSheetModified(&sheet, 1);
    InvalidateRect(window, nullptr, TRUE);
}

// The window handle is kept in a local, so the window can still be destroyed after the item has
// let go of it. The control gets its own procedure back first, so the messages sent by
// DestroyWindow no longer pass through dlgSubclass.
void destroyItemControl(DialogItem& item) {
    HWND control = static_cast<HWND>(item.window);
    if (control && item.savedProc)
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(item.savedProc));
    item.savedProc = nullptr;
    releaseDlgItemControl(item);
    if (control)
        DestroyWindow(control);
}

// Removing items cannot be undone: the history goes with the change.
void clearSelectedItems(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog) {
    std::vector<std::unique_ptr<DialogItem>> taken = takeSelectedDlgItems(dialog);
    // With nothing selected the sheet is not marked modified.
    if (taken.empty())
        return;
    for (auto& item : taken) {
        destroyItemControl(*item);
        freeDialogItem(sheet.symbols.get(), std::move(item));
    }
    restack(window, sheet, dialog);
}

// Registering the same name again yields the same number, so the static merely saves repeated
// calls.
UINT dialogItemFormat() {
    static const UINT format = RegisterClipboardFormatA("VornDlgItemFormat");
    return format;
}

// The items stay with the program; the system clipboard carries the mark
// that makes Paste available, until something else is put there.
bool copySelectedItems(HWND window, SheetDialogRecord& dialog) {
    // All copies are made before the clipboard is touched. If one fails, the clipboard and the
    // items copied earlier stay as they were.
    std::vector<std::unique_ptr<DialogItem>> copies;
    for (DialogItem* item : selectedDlgItems(dialog)) {
        std::unique_ptr<DialogItem> copy = duplicateDialogItem(*item);
        if (!copy) {
            showMessage("Insufficient memory.");
            return false;
        }
        copies.push_back(std::move(copy));
    }
    // An empty selection counts as a failure, which also keeps Cut from going on to the removal.
    if (copies.empty())
        return false;
    if (!OpenClipboard(window)) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_CLIPBOARD);
        return false;
    }
    EmptyClipboard();
    // The mark's single byte is never filled in, as pasteAvailable asks only whether the format is
    // present. Once SetClipboardData succeeds the system owns the memory; after a failure it is
    // still ours to free.
    if (HGLOBAL mark = GlobalAlloc(GMEM_MOVEABLE, 1);
        mark && !SetClipboardData(dialogItemFormat(), mark))
        GlobalFree(mark);
    CloseClipboard();
    putDialogItemsOnClipboard(std::move(copies));
    return true;
}

// Both halves are needed: when another program empties the clipboard the mark disappears, and the
// items still held here are no longer offered.
bool pasteAvailable() {
    return clipboardHoldsDialogItems() && IsClipboardFormatAvailable(dialogItemFormat());
}

void pasteItems(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog) {
    if (!pasteAvailable())
        return;
    // The index comes from the record's address, so the dialog must be an element of sheet.dialogs
    // itself and not a copy. The third element gives 2.
    const int dialogIndex = static_cast<int>(&dialog - sheet.dialogs.data());
    setAllDlgItemsSelected(dialog, false);
    for (auto& copy : getClipboardDialogItemsCopy()) {
        // A copy that cannot be bound to this sheet ends the paste; the items added before it
        // stay.
        if (!bindPastedDialogItem(sheet, dialog, dialogIndex, *copy))
            break;
        DialogItem& item = appendDlgItem(dialog, std::move(copy));
        // Marking the sheet modified is left to addDlgItemControl, which does it for each control
        // it creates.
        if (!addDlgItemControl(window, sheet, dialog, item)) {
            setDlgItemSelected(item, true);
            for (auto& failed : takeSelectedDlgItems(dialog))
                freeDialogItem(sheet.symbols.get(), std::move(failed));
            break;
        }
        setDlgItemSelected(item, true);
    }
    InvalidateRect(window, nullptr, TRUE);
}

// Opens the property dialogs one after another in chain order and stops at the first that returns
// 0. The index counts unselected items too: with the second and fourth item selected, editDlgItem
// gets 1 and 3. The item must still be in the chain after its dialog closes, because the loop
// reads its next pointer then.
void editSelectedItems(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog) {
    int index = 0;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get(), ++index)
        if (item->hasFlag(kDlgItemSelected) && !editDlgItem(window, sheet, dialog, index, *item))
            return;
}

// False means only that the id is not one of this group, and designCommand goes on looking. The
// number of selected items is not checked here; initDesignMenu greys the entries when too few are
// selected.
bool rectCommand(CharacterSheet& sheet, SheetDialogRecord& dialog, int id) {
    switch (id) {
    case IDM_ALIGN_LEFT_SIDES:
        alignSelectedDlgItems(sheet, dialog, AlignEdge::left);
        return true;
    case IDM_ALIGN_RIGHT_SIDES:
        alignSelectedDlgItems(sheet, dialog, AlignEdge::right);
        return true;
    case IDM_ALIGN_TOPS:
        alignSelectedDlgItems(sheet, dialog, AlignEdge::top);
        return true;
    case IDM_ALIGN_BOTTOMS:
        alignSelectedDlgItems(sheet, dialog, AlignEdge::bottom);
        return true;
    case IDM_SMALLEST_HEIGHT:
        sizeSelectedDlgItems(sheet, dialog, SizeTarget::smallestHeight);
        return true;
    case IDM_LARGEST_HEIGHT:
        sizeSelectedDlgItems(sheet, dialog, SizeTarget::largestHeight);
        return true;
    case IDM_SMALLEST_WIDTH:
        sizeSelectedDlgItems(sheet, dialog, SizeTarget::smallestWidth);
        return true;
    case IDM_LARGEST_WIDTH:
        sizeSelectedDlgItems(sheet, dialog, SizeTarget::largestWidth);
        return true;
    case IDM_DISTRIBUTE_HORIZONTALLY:
        distributeSelectedDlgItems(sheet, dialog, DistributeAxis::horizontal);
        return true;
    case IDM_DISTRIBUTE_VERTICALLY:
        distributeSelectedDlgItems(sheet, dialog, DistributeAxis::vertical);
        return true;
    default:
        return false;
    }
}

void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

} // namespace

// dlgDesignProc ends the current mode before it calls this, so a placing or tab-order mode started
// here begins from idle.
bool designCommand(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int id,
                   LPARAM lParam) {
    if (id >= IDM_PLACE_TEXT && id <= IDM_PLACE_BITMAP) {
        // Nothing is created yet: the kind is remembered and the item is made at the next click.
        // IDM_PLACE_TEXT + 2, for instance, selects kDlgItemEditVar.
        startPlacingDlgItem(dialog, kPlacedKinds[id - IDM_PLACE_TEXT]);
        return true;
    }
    if (rectCommand(sheet, dialog, id))
        return true;
    switch (id) {
    case IDM_UNDO:
        if (sheet.undoStack)
            performUndo(*sheet.undoStack, sheet);
        InvalidateRect(window, nullptr, TRUE);
        return true;
    case IDM_CLEAR:
        clearSelectedItems(window, sheet, dialog);
        return true;
    case IDM_COPY:
        copySelectedItems(window, dialog);
        return true;
    case IDM_CUT:
        // The items are removed only after the copy succeeded, so a clipboard that cannot be
        // opened costs the user nothing.
        if (copySelectedItems(window, dialog))
            clearSelectedItems(window, sheet, dialog);
        return true;
    case IDM_PASTE:
        pasteItems(window, sheet, dialog);
        return true;
    case IDM_SELECT_ALL:
        setAllDlgItemsSelected(dialog, true);
        InvalidateRect(window, nullptr, TRUE);
        return true;
    case IDM_EDIT_OBJECT:
        editSelectedItems(window, sheet, dialog);
        return true;
    case IDM_BRING_TO_FRONT:
        bringSelectedDlgItemsToFront(dialog);
        restack(window, sheet, dialog);
        return true;
    case IDM_SEND_TO_BACK:
        sendSelectedDlgItemsToBack(dialog);
        restack(window, sheet, dialog);
        return true;
    case IDM_SET_TAB_ORDER:
        startTabOrderMode(window, dialog);
        return true;
    case IDM_HELP:
        showHelpContext(kDesignHelpContext);
        return true;
    case IDM_GAME_SYSTEM_INFO:
        showHelpKeyword(sheet.helpFile, "Dialog", dialog.name);
        return true;
    case IDM_ONLINE_SUPPORT:
        openOnlineSupport(window);
        return true;
    case IDM_DIALOG_ITEM_PROPERTIES:
        // The entry is shown checked during design mode, so choosing it switches the mode off,
        // with the menus updated and the focus put on an input control.
        setDialogDesignMode(window, sheet, dialog, false, true, true);
        return true;
    case IDM_WINDOW_INFORMATION:
        editDialogInfo(window, sheet, static_cast<int>(&dialog - sheet.dialogs.data()));
        return true;
    default:
        return sheetCommand(window, sheet, id, lParam);
    }
}

// The limits follow from what a command needs: one item to remove or copy, two to be lined up or
// sized against each other, three to be distributed, as two have none between them.
void initDesignMenu(HMENU menu, CharacterSheet& sheet, SheetDialogRecord& dialog) {
    const int selected = selectedDlgItemCount(dialog);
    enable(menu, IDM_SAVE, true);
    enable(menu, IDM_SAVE_AS, true);
    enable(menu, IDM_RELOAD_SHEET_SCRIPT, hasText(sheet.scriptFile));
    enableGameSystemHelp(menu, sheet);
    enable(menu, IDM_UNDO, !isUndoStackEmpty(sheet.undoStack.get()));
    enable(menu, IDM_CLEAR, selected >= 1);
    enable(menu, IDM_CUT, selected >= 1);
    enable(menu, IDM_COPY, selected >= 1);
    enable(menu, IDM_PASTE, pasteAvailable());
    enable(menu, IDM_DUPLICATE, false);
    for (int id : {IDM_ALIGN_LEFT_SIDES, IDM_ALIGN_RIGHT_SIDES, IDM_ALIGN_TOPS, IDM_ALIGN_BOTTOMS,
                   IDM_SMALLEST_HEIGHT, IDM_LARGEST_HEIGHT, IDM_SMALLEST_WIDTH, IDM_LARGEST_WIDTH})
        enable(menu, id, selected >= 2);
    enable(menu, IDM_DISTRIBUTE_HORIZONTALLY, selected >= 3);
    enable(menu, IDM_DISTRIBUTE_VERTICALLY, selected >= 3);
    CheckMenuItem(menu, IDM_DIALOG_ITEM_PROPERTIES, MF_BYCOMMAND | MF_CHECKED);
}

DialogItem* addDlgItem(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int kind,
                       int x, int y) {
    const int dialogIndex = static_cast<int>(&dialog - sheet.dialogs.data());
    std::unique_ptr<DialogItem> made = makeNewDlgItem(sheet, dialog, dialogIndex, kind, x, y);
    if (!made)
        return nullptr;
    // The item joins the chain before its control is created, because addDlgItemControl looks up
    // the item's index there.
    DialogItem& item = appendDlgItem(dialog, std::move(made));
    if (!addDlgItemControl(window, sheet, dialog, item)) {
        // The item goes again, with the variable it defined.
        setAllDlgItemsSelected(dialog, false);
        // takeSelectedDlgItems works on the selection, so the failed item is made the only
        // selected one and is the only one taken out.
        setDlgItemSelected(item, true);
        for (auto& failed : takeSelectedDlgItems(dialog))
            freeDialogItem(sheet.symbols.get(), std::move(failed));
        return nullptr;
    }
    setAllDlgItemsSelected(dialog, false);
    setDlgItemSelected(item, true);
    InvalidateRect(window, nullptr, TRUE);
    return &item;
}
