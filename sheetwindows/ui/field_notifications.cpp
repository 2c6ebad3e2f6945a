/*
 * Routes the WM_COMMAND messages of a sheet or dialog window. A control's notification is matched
 * to its dialog item and handled by kind, while Enter, Esc and menu commands act on the focused
 * item or go on to the field and sheet commands. Edit fields commit through commitField, whose
 * result decides whether the script follows. The dialog's focusControl remembers the last control
 * used, so a field can still be committed after it has lost the focus.
 */
#include "sheetwindows/ui/field_notifications.h"

#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "dialogs/checkbox_value.h"
#include "dialogs/combo_selection.h"
#include "dialogs/dlg_item_value.h"
#include "dialogs/edit_control_text.h"
#include "dialogs/script_post_queue.h"
#include "dialogs/ui/dialog_item_control.h"
#include "dialogs/ui/window_dialog_controls.h"
#include "dialogs/unacceptable_value.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/ui/dialog_item_scripts.h"
#include "sheetwindows/ui/field_commands.h"
#include "sheetwindows/ui/focus_items.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"

namespace {

// Windows dialog handling sends IDOK for Enter and IDCANCEL for Esc.
constexpr int kCommandEnter = IDOK;
constexpr int kCommandEsc = IDCANCEL;

struct FieldContext {
    HWND window;
    CharacterSheet& sheet;
    SheetDialogRecord& dialog;
    DialogItem& item;
    HWND control;
};

// Commits an edit field; true when it was edited and the value was taken.
bool commitField(FieldContext& field) {
    // Read before the commit, which may clear the flag. An unedited field still goes through the
    // commit but yields false, so merely moving the focus through it starts no script.
    const bool edited = field.item.hasFlag(kDlgItemEdited);
    bool refused = false;
    int result = commitEditControl(field.sheet, field.item, field.control, &refused);
    return edited && result && !refused;
}

void onEditSetFocus(FieldContext& field) {
    selectEditText(field.item);
    // Kept after the focus leaves, which is how commitLastFocusedEdit finds the field again.
    field.dialog.focusControl = field.control;
    useAccelerators(AcceleratorKind::edit);
    scriptPostQueue().setBusyItem(&field.item);
    noteEditControlFocus(field.control);
}

void onEditKillFocus(FieldContext& field) {
    // When the focus goes because the program is no longer active, the field is neither committed
    // nor released as the busy item. Its typing stays pending until the user returns or
    // commitLastFocusedEdit is called.
    if (!programContext().applicationActive)
        return;
    DWORD start = 0;
    DWORD end = 0;
    // The selection is saved before the commit, in case the commit rewrites the control's text and
    // moves it.
    SendMessageA(field.control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    field.item.selectionStart = static_cast<int32_t>(start);
    field.item.selectionEnd = static_cast<int32_t>(end);
    if (commitField(field))
        postDlgItemScript(field.window, field.item);
    scriptPostQueue().clearBusyItem();
}

void onEditNotification(FieldContext& field, int code) {
    switch (code) {
    case EN_SETFOCUS:
        onEditSetFocus(field);
        break;
    case EN_KILLFOCUS:
        onEditKillFocus(field);
        break;
    case EN_CHANGE:
        markDlgItemChanged(field.item);
        break;
    default:
        break;
    }
}

void onCheckboxClicked(FieldContext& field) {
    field.dialog.focusControl = field.control;
    // Only BST_CHECKED gives 1; an indeterminate box counts as 0, like an unchecked one.
    int state = SendMessageA(field.control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    commitCheckbox(field.sheet, field.item, state);
    postDlgItemScript(field.window, field.item);
}

void onComboNotification(FieldContext& field, int code) {
    if (code == CBN_SETFOCUS) {
        useAccelerators(AcceleratorKind::frame);
        field.dialog.focusControl = field.control;
    } else if (code == CBN_SELCHANGE) {
        // With nothing selected CB_GETCURSEL returns CB_ERR, which is -1, and that is passed on as
        // the position.
        int position = static_cast<int>(SendMessageA(field.control, CB_GETCURSEL, 0, 0));
        setComboValueFromSelection(field.sheet, field.item, position);
        markSheetModified(&field.sheet, 1);
        postDlgItemScript(field.window, field.item);
    }
}

// A button's variable counts its clicks.
void onButtonClicked(FieldContext& field) {
    field.dialog.focusControl = field.control;
    // The script is queued, not run, so the new click count is stored before the script starts.
    postDlgItemScript(field.window, field.item);
    ExprValue value;
    if (!field.item.variable || getVariableValue(field.item.variable, value) != 0)
        return;
    // A real is cut towards zero: 2.9 becomes 2 and the click stores 3. A value that is not a
    // number counts as 0, so the click stores 1.
    int32_t clicks = value.isInteger() ? value.integer()
                     : value.isReal()  ? static_cast<int32_t>(value.real())
                                       : 0;
    setVariableValue(*field.sheet.symbols, field.item.variable, ExprValue(clicks + 1));
}

void onListNotification(FieldContext& field, int code) {
    if (code == LBN_SETFOCUS) {
        useAccelerators(AcceleratorKind::list);
        field.dialog.focusControl = field.control;
    }
    // The list is repainted on gaining and on losing the focus; FALSE leaves the background
    // unerased.
    if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS)
        InvalidateRect(field.control, nullptr, FALSE);
}

LRESULT onControlNotification(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                              HWND control, int code) {
    DialogItem* item = findDlgItemByWindow(dialog, control);
    // Notifications from a control that belongs to no item of this dialog are dropped.
    if (!item)
        return 0;
    FieldContext field{window, sheet, dialog, *item, control};
    switch (item->kind) {
    case kDlgItemEditText:
    case kDlgItemEditVar:
        onEditNotification(field, code);
        break;
    case kDlgItemCheckbox:
        if (code == BN_CLICKED)
            onCheckboxClicked(field);
        break;
    case kDlgItemComboBox:
        onComboNotification(field, code);
        break;
    case kDlgItemButton:
        if (code == BN_CLICKED)
            onButtonClicked(field);
        break;
    case kDlgItemList:
        onListNotification(field, code);
        break;
    default:
        break;
    }
    return 0;
}

// Enter commits the focused field, selects its text and runs its script
// when the value changed.
void onEnter(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog) {
    DialogItem* item = focusedDlgItem(dialog);
    if (!item || !isEditField(*item))
        return;
    FieldContext field{window, sheet, dialog, *item, static_cast<HWND>(item->window)};
    bool changed = commitField(field);
    // The text is selected even when nothing was edited or the value was refused, so the next
    // typing replaces it.
    SendMessageA(field.control, EM_SETSEL, 0, -1);
    if (changed)
        postDlgItemScript(window, *item);
}

// Esc in a single-line field puts the stored value back.
void onEsc(CharacterSheet& sheet, SheetDialogRecord& dialog) {
    DialogItem* item = focusedDlgItem(dialog);
    if (!item || !isEditField(*item) || item->hasFlag(kDlgItemMultiLine))
        return;
    // Only the control's text is put back; nothing is committed and no script is posted.
    refreshEditControlText(sheet, *item);
    selectEditText(*item);
}

// The active MDI child can be a window of another kind, so its class is checked, ignoring case,
// before it is asked for a sheet.
bool isSheetFamilyDialogWindow(HWND window) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, kSheetWindowClass) == 0 || lstrcmpiA(name, kDialogWindowClass) == 0;
}

} // namespace

LRESULT handleFieldCommand(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                           WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // For a notification, lParam is the control's window and the high word of wParam its code;
    // menus and accelerators send a zero lParam. A control with an id below the item range is
    // treated as a command.
    if (lParam != 0 && id >= kFirstDlgItemControlId)
        return onControlNotification(window, sheet, dialog, reinterpret_cast<HWND>(lParam),
                                     HIWORD(wParam));
    if (id == kCommandEnter) {
        onEnter(window, sheet, dialog);
    } else if (id == kCommandEsc) {
        onEsc(sheet, dialog);
    } else if (!runFieldCommand(window, sheet, dialog, id)) {
        // The sheet's command should see what the user has typed, so the field is committed and
        // its script run to the end first. Field commands skip this because they deal with pending
        // typing themselves.
        commitFocusedEdit(window);
        if (!sheetCommand(window, sheet, id, lParam))
            return kCommandNotAnswered;
    }
    return 0;
}

namespace {

// Runs the script directly, unlike the notification handlers, which post it, so its effects are in
// place when the caller goes on. A null item or one that is no edit field is ignored.
void commitEditAndRunScript(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                            DialogItem* item) {
    if (!item || !isEditField(*item))
        return;
    FieldContext field{window, sheet, dialog, *item, static_cast<HWND>(item->window)};
    if (commitField(field))
        runDlgItemScript(sheet, *item);
}

} // namespace

void commitFocusedEdit(HWND window) {
    if (!window) {
        // WM_MDIGETACTIVE returns null when no child window is open, and then there is nothing to
        // commit.
        window =
            reinterpret_cast<HWND>(SendMessageA(programContext().mdiClient, WM_MDIGETACTIVE, 0, 0));
        if (!window || !isSheetFamilyDialogWindow(window))
            return;
    }
    SheetDialogRecord* dialog = nullptr;
    CharacterSheet* sheet = getWindowDialog(window, dialog);
    if (sheet && dialog)
        commitEditAndRunScript(window, *sheet, *dialog, focusedDlgItem(*dialog));
}

void commitLastFocusedEdit(HWND window) {
    SheetDialogRecord* dialog = nullptr;
    CharacterSheet* sheet = getWindowDialog(window, dialog);
    // Check boxes, combo boxes, buttons and lists also set focusControl, so the item found may be
    // no edit field, or null if the control is gone; commitEditAndRunScript passes over both.
    if (sheet && dialog && dialog->focusControl)
        commitEditAndRunScript(
            window, *sheet, *dialog,
            findDlgItemByWindow(*dialog, static_cast<HWND>(dialog->focusControl)));
}
