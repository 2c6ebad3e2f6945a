/*
 * Works out the state of the sheet menu's entries in steps: readMenuFacts collects facts about the
 * focused item, the clipboard, the undo stack, the preferences and the sheet, sheetMenuEntryStates
 * turns them into entry states, and applyMenuEntryStates puts those on the menu.
 */
#include "sheetwindows/ui/field_menu.h"

#include "core/preferences.h"
#include "sheet/character_sheet.h"
#include "sheet/undo_history.h"
#include "sheetwindows/field_menu_state.h"
#include "sheetwindows/ui/focus_items.h"
#include "sheetwindows/ui/list_menu.h"

namespace {

FocusedFieldKind focusKindOf(const DialogItem* item) {
    if (!item)
        return FocusedFieldKind::none;
    switch (item->kind) {
    case kDlgItemEditText:
        return FocusedFieldKind::editText;
    case kDlgItemEditVar:
        return FocusedFieldKind::editVariable;
    case kDlgItemList:
        return FocusedFieldKind::list;
    default:
        return FocusedFieldKind::other;
    }
}

bool hasSelection(HWND control) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start != end;
}

SheetMenuFacts readMenuFacts(CharacterSheet& sheet, SheetDialogRecord& dialog) {
    SheetMenuFacts facts;
    DialogItem* item = focusedDlgItem(dialog);
    facts.focus = focusKindOf(item);
    // EM_GETSEL is an edit control message, so the selection is asked for only when the focused
    // item is an edit field.
    if (item && isEditField(*item)) {
        facts.fieldEdited = item->hasFlag(kDlgItemEdited);
        facts.fieldHasSelection = hasSelection(static_cast<HWND>(item->window));
    }
    // A list item without a list object still reports the list focus kind, but facts.list stays as
    // it was constructed.
    if (item && item->kind == kDlgItemList && item->list)
        facts.list = readListMenuFacts(sheet, *item->list, static_cast<HWND>(item->window));
    facts.clipboardHasText = IsClipboardFormatAvailable(CF_TEXT) != 0;
    facts.undoHistoryHasEntries = !isUndoStackEmpty(sheet.undoStack.get());
    facts.overlappingWindows = preferences().overlappingWindows;
    facts.sheetHasHelpFile = !sheet.helpFile.empty();
    facts.sheetHasScript = hasText(sheet.scriptFile);
    // Generating takes both a script and a template; either one alone leaves this false.
    facts.sheetCanGenerate = !sheet.chargenScript.empty() && !sheet.chargenTemplate.empty();
    return facts;
}

} // namespace

void initSheetMenu(HMENU menu, CharacterSheet& sheet, SheetDialogRecord& dialog) {
    if (!menu)
        return;
    applyMenuEntryStates(menu, sheetMenuEntryStates(readMenuFacts(sheet, dialog)));
    showListFormatMenu(menu, nullptr);
}
