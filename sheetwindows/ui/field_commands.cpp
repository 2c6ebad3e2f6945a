/*
 * Answers a command id by looking up the focused item once and passing the command to its list, to
 * an edit control or to a function that changes values. Value changes build their undo action
 * first, go through the item's checks, bring the control's text up to date and post the item's
 * script when accepted. A false result leaves the id to the caller.
 */
#include "sheetwindows/ui/field_commands.h"

#include "core/number_text.h"
#include "core/ui/frame_services.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "dialogs/dlg_item_value.h"
#include "dialogs/edit_control_text.h"
#include "dialogs/edit_var_input.h"
#include "dialogs/field_undo.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/compound_undo.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/ui/dialog_item_scripts.h"
#include "sheetwindows/ui/field_notifications.h"
#include "sheetwindows/ui/focus_items.h"
#include "sheetwindows/ui/list_commands.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kMaxStepInput = 128;
constexpr int kShiftStepFactor = 5;
// Bit 24 of a key message's lParam marks an extended key, such as the Del key outside the numeric
// pad; the low 16 bits are the repeat count.
constexpr LPARAM kExtendedKeyBit = 1 << 24;
// The list format ids form a block of 100, from the first to first + 99 inclusive.
constexpr int kLastListFormatCommand = IDM_FIRST_LIST_FORMAT + 99;
constexpr DWORD kSheetWindowHelpContext = 108;

// The commands a focused list field passes to its list.
constexpr int kListFieldCommands[] = {
    IDM_CUT,
    IDM_COPY,
    IDM_PASTE,
    IDM_CLEAR,
    IDM_SELECT_ALL,
    IDM_SEARCH,
    IDM_SEARCH_AGAIN,
    IDM_SORT,
    IDM_NEW_ITEM,
    IDM_NEW_SUBLIST,
    IDM_MODIFY_ITEM,
    IDM_OPEN_CLOSE_SUBLIST,
    IDM_SELECT_FROM_MASTER_LIST,
    IDM_SHOW_REQUIREMENTS,
    IDM_LIST_SUMMARY,
    IDM_EDIT_PROPERTIES,
    IDM_DELETE_ITEM,
    IDM_ADD_ONE,
    IDM_SUBTRACT_ONE,
    IDM_ITEM_NOTES,
    IDM_MOVE_UP,
    IDM_MOVE_DOWN,
    IDM_ITEM_INFO,
};

// Holds references and lives for one command. The item is looked up before the command starts and
// is not looked up again, so code that runs scripts or message loops in between cannot count on
// it.
struct FocusedField {
    HWND window;
    CharacterSheet& sheet;
    SheetDialogRecord& dialog;
    DialogItem* item; // null when no field of the dialog has the focus
};

bool isEditVariable(const DialogItem* item) {
    return item && item->kind == kDlgItemEditVar;
}

HWND controlOf(const DialogItem& item) {
    return static_cast<HWND>(item.window);
}

// Undo gives back the modified state from before the change, not after it.
void recordChange(CharacterSheet& sheet, int changeKind, std::unique_ptr<UndoAction> action,
                  bool wasModified) {
    // The last entry is touched only when recordUndo reports success, so a change that was not
    // recorded cannot alter the state kept by an older entry.
    if (recordUndo(sheet, changeKind, std::move(action)))
        sheet.undoStack->entries.back().sheetWasModified = wasModified;
}

// Gives the item the text through the value checks, with an undo entry when
// it was accepted. refused tells whether a check refused it.
int setValueWithUndo(CharacterSheet& sheet, DialogItem& item, const std::string& text,
                     bool& refused) {
    // The undo action and the modified flag are both taken before the value is set, because
    // afterwards the item and the sheet may already show the new state.
    auto action = std::make_unique<FieldUndoAction>(sheet, item);
    const bool wasModified = (sheet.flags & kSheetModified) != 0;
    const int result = setDlgItemValue(sheet, item, text, true, false, &refused);
    if (result == 1 && !refused)
        recordChange(sheet, kChangeDialogField, std::move(action), wasModified);
    // Runs after a refusal too, so that the control is brought back in line with the item and does
    // not go on showing text that was not taken.
    refreshEditControlText(sheet, item);
    return result;
}

// The comparison ignores case: "Abc" against a default of "abc" counts as equal, and both reset
// commands leave it alone. An item that is no edit variable or has no default never differs.
bool differsFromDefault(const DialogItem& item) {
    return isEditVariable(&item) && item.defaultText &&
           compareTextNoCaseOrEmpty(item.defaultText, item.text) != 0;
}

// Typing marked as edited is taken back by the edit control's own undo. Without that mark, or
// outside an edit field, the sheet's undo stack is used if there is one.
void undoInField(FocusedField& focus) {
    if (focus.item && isEditField(*focus.item) && focus.item->hasFlag(kDlgItemEdited))
        SendMessageA(controlOf(*focus.item), EM_UNDO, 0, 0);
    else if (focus.sheet.undoStack)
        performUndo(*focus.sheet.undoStack, focus.sheet);
}

// The message goes to the window that has the keyboard focus, whether or not it belongs to a
// dialog item, and is dropped when there is none.
void sendEditMessage(UINT message) {
    if (HWND control = GetFocus())
        SendMessageA(control, message, 0, 0);
}

// Del with no selection deletes the character after the caret.
void clearInField(FocusedField& focus) {
    if (!focus.item || !isEditField(*focus.item))
        return;
    HWND control = controlOf(*focus.item);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // Equal ends mean a bare caret, for which WM_CLEAR would delete nothing, so a Del key press
    // with repeat count 1 is sent. With ends 2 and 5, WM_CLEAR removes the characters at positions
    // 2, 3 and 4.
    if (start == end)
        SendMessageA(control, WM_KEYDOWN, VK_DELETE, kExtendedKeyBit | 1);
    else
        SendMessageA(control, WM_CLEAR, 0, 0);
}

void resetField(FocusedField& focus) {
    DialogItem* item = focus.item;
    if (!item || !differsFromDefault(*item))
        return;
    bool refused = false;
    const int result =
        setValueWithUndo(focus.sheet, *item, textOrEmpty(item->defaultText), refused);
    selectEditText(*item);
    if (result == 1 && !refused)
        postDlgItemScript(focus.window, *item);
}

void resetAllFields(FocusedField& focus) {
    // Pending typing is committed first, so the loop compares the typed value with the default and
    // not the older stored one.
    if (focus.item && isEditField(*focus.item))
        commitFocusedEdit(focus.window);
    // The accepted resets share one compound action, so a single Undo takes back the whole
    // command. The modified state is read before the loop because the first reset may already
    // change it.
    auto compound = std::make_unique<CompoundUndoAction>();
    const bool wasModified = (focus.sheet.flags & kSheetModified) != 0;
    for (DialogItem* item = focus.dialog.firstItem.get(); item; item = item->next.get()) {
        if (!differsFromDefault(*item))
            continue;
        // Each item gets its action before its value changes; when the default is refused, the
        // action is simply dropped at the end of the pass.
        auto action = std::make_unique<FieldUndoAction>(focus.sheet, *item);
        bool refused = false;
        const int result = applyDlgItemDefault(focus.sheet, *item, &refused);
        refreshEditControlText(focus.sheet, *item);
        if (result == 1 && !refused) {
            compound->add(std::move(action));
            postDlgItemScript(focus.window, *item);
        }
    }
    // An empty compound is not recorded, since it would give the user an Undo step that does
    // nothing.
    if (!compound->empty())
        recordChange(focus.sheet, kChangeDialogFields, std::move(compound), wasModified);
    if (focus.item && isEditField(*focus.item))
        selectEditText(*focus.item);
}

// Add 1 and Subtract 1 step what is typed, five at a time with Shift held.
void stepField(FocusedField& focus, int direction) {
    DialogItem* item = focus.item;
    if (!isEditVariable(item))
        return;
    HWND control = controlOf(*item);
    // Room for 128 characters and the terminating zero; GetWindowTextA cuts longer text to fit.
    char input[kMaxStepInput + 1] = {};
    GetWindowTextA(control, input, sizeof input);
    std::string value;
    // The step starts from the control's current text, committed or not. Input that cannot be
    // interpreted leaves both the item and the control as they are.
    if (!interpretEditVarInput(focus.sheet, *item, input, value))
        return;
    // GetKeyState is negative while the key is down. Subtract 1 with Shift gives -1 * 5 = -5, so a
    // typed 12 becomes 7.
    const int step = direction * (GetKeyState(VK_SHIFT) < 0 ? kShiftStepFactor : 1);
    const std::string stepped = formatNumber(parseNumber(value.c_str()) + step);
    bool refused = false;
    setValueWithUndo(focus.sheet, *item, stepped, refused);
    SendMessageA(control, EM_SETSEL, 0, -1);
    if (refused)
        return;
    postDlgItemScript(focus.window, *item);
    setSheetModified(&focus.sheet, 1, item, kChangeDialogField);
}

// The finder's Paste leaves the chosen name on the clipboard for the edit
// field that had the focus. The field is known by its control: the finder's
// message loop may run posted scripts that change the dialog's items.
void findNameForField(FocusedField& focus) {
    HWND field = focus.item && isEditField(*focus.item) ? controlOf(*focus.item) : nullptr;
    if (!runNameFinder(focus.window, field != nullptr) || !field || !IsWindow(field))
        return;
    // Paste acts on the window with the focus, so the field must get it back first. The zero
    // lParam marks the message as a menu command and not a control's notification.
    SetFocus(field);
    SendMessageA(focus.window, WM_COMMAND, IDM_PASTE, 0);
}

bool isListFieldCommand(int id) {
    return std::find(std::begin(kListFieldCommands), std::end(kListFieldCommands), id) !=
               std::end(kListFieldCommands) ||
           id == IDM_LIST_FORMAT_POPUP ||
           (id >= IDM_FIRST_LIST_FORMAT && id <= kLastListFormatCommand);
}

// An item of the list kind without a list object does not count, which keeps runFieldCommand from
// dereferencing a null list.
bool isListField(const DialogItem* item) {
    return item && item->kind == kDlgItemList && item->list;
}

} // namespace

bool runFieldCommand(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int id) {
    FocusedField focus{window, sheet, dialog, focusedDlgItem(dialog)};
    // Tested before the switch because ids such as Cut, Paste and Add 1 also appear there, with
    // the meaning they have for an edit field.
    if (isListField(focus.item) && isListFieldCommand(id)) {
        listProcCommand(window, id, sheet, *focus.item->list, controlOf(*focus.item));
        return true;
    }
    switch (id) {
    case IDM_UNDO:
        undoInField(focus);
        return true;
    case IDM_CUT:
        sendEditMessage(WM_CUT);
        return true;
    case IDM_COPY:
        sendEditMessage(WM_COPY);
        return true;
    case IDM_PASTE:
        sendEditMessage(WM_PASTE);
        return true;
    case IDM_CLEAR:
        clearInField(focus);
        return true;
    case IDM_RESET_FIELD:
        resetField(focus);
        return true;
    case IDM_RESET_ALL_FIELDS:
        resetAllFields(focus);
        return true;
    case IDM_ADD_ONE:
        stepField(focus, 1);
        return true;
    case IDM_SUBTRACT_ONE:
        stepField(focus, -1);
        return true;
    case IDM_HELP:
        showHelpContext(kSheetWindowHelpContext);
        return true;
    case IDM_GAME_SYSTEM_INFO:
        showHelpKeyword(sheet.helpFile, "Dialog",
                        hasText(dialog.help) ? *dialog.help : dialog.name);
        return true;
    case IDM_ONLINE_SUPPORT:
        openOnlineSupport(window);
        return true;
    case IDM_NAME_FINDER:
        findNameForField(focus);
        return true;
    // True for a list command also keeps handleFieldCommand from committing the edit field and
    // trying the id as a sheet command.
    default:
        // List commands do nothing while no list field has the focus.
        return isListFieldCommand(id);
    }
}
