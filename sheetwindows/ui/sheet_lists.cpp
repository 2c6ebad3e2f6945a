/*
 * Keeps a sheet's array of lists consistent while lists are added, edited and removed. A list is
 * more than its record: it has a variable in the sheet's symbol table, a change expression, items
 * that point back to it and perhaps an open window. Adding prepares a record in the next unused
 * slot and counts it only after the dialog is accepted; editing applies just the parts the dialog
 * reports as changed; removing shifts the later records down and relinks each one.
 */
#include "sheetwindows/ui/sheet_lists.h"

#include "core/host.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "dialogs/ui/sheet_window_state.h"
#include "expr/symbol_table.h"
#include "items/list_change_expression.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/list_info.h"
#include "sheetwindows/ui/list_info_dialog.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"
#include "valuation/item_values.h"
#include "valuation/sheet_release.h"

#include <string>
#include <utility>

namespace {

ExprSymbol* defineListVariable(CharacterSheet& sheet, const std::string& name,
                               const std::string& valueText) {
    return defineVariable(*sheet.symbols, name, valueText, nullptr, nullptr, nullptr);
}

// The list's variable takes its new name with the value text; false when no
// variable of that name can be made (the old one stays).
bool renameListVariable(CharacterSheet& sheet, SheetListRecord& list,
                        const std::string& valueText) {
    // The new variable is made before the old one is deleted, so list.variable stays usable if
    // this fails.
    ExprSymbol* renamed = defineListVariable(sheet, list.varName, valueText);
    if (!renamed)
        return false;
    if (list.variable)
        deleteSymbol(*sheet.symbols, list.variable);
    list.variable = renamed;
    return true;
}

// Works on the slot just past the last list, which listCount does not cover yet. The font comes
// from the sheet's first dialog, but size and style follow the first list when there is one.
void prepareNewList(CharacterSheet& sheet, SheetListRecord& list) {
    list = SheetListRecord();
    list.name = "Untitled List";
    list.font = sheet.dialogs[0].font.spec;
    if (sheet.listCount > 0)
        list.font.sizeAndStyle = sheet.lists[0].font.sizeAndStyle;
    makeUniqueSymbolName(*sheet.symbols, "variable", list.varName, kListNameSize);
    list.variable = defineListVariable(sheet, list.varName, "0");
    list.x = list.y = list.width = list.height = -1;
    list.sheet = &sheet;
    bindListChangeExpression(sheet, list);
}

void discardNewList(CharacterSheet& sheet, SheetListRecord& list) {
    // The symbols go first, because resetting the record drops the pointers needed to delete them.
    for (ExprSymbol* symbol : {list.variable, list.changeVariable}) {
        if (symbol)
            deleteSymbol(*sheet.symbols, symbol);
    }
    list = SheetListRecord();
}

std::string variableValueText(const SheetListRecord& list) {
    ExprValue value;
    std::string text;
    // A value that cannot be read leaves the text empty.
    if (getVariableValue(list.variable, value) == 0)
        formatValueToString(value, text);
    return text;
}

// Nudges the window's size so that its list box and strips are laid out
// again.
void relayoutListWindow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    RECT place;
    GetWindowRect(window, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Setting an unchanged size would send no WM_SIZE, so a width of 300 goes to 301 and back to
    // 300.
    SetWindowPos(window, nullptr, 0, 0, width + 1, height, flags);
    SetWindowPos(window, nullptr, 0, 0, width, height, flags);
}

// Everything that refers to the list by its place follows it there.
void relinkList(CharacterSheet& sheet, int index) {
    SheetListRecord& list = sheet.lists[index];
    // The items and the change callback hold the record's address. After a move to another slot,
    // the old address would belong to the next list or to an emptied record.
    for (ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
        item->list = &list;
    if (list.changeVariable)
        setChangeCallback(list.changeVariable, refreshListFooter, &list);
    if (HWND window = listWindowOf(list))
        setWindowIndex(window, index);
}

} // namespace

int addList(HWND owner, CharacterSheet& sheet) {
    if (sheet.listCount >= kMaxSheetLists) {
        showMessage("Too many lists");
        return -1;
    }
    const int index = sheet.listCount;
    SheetListRecord& list = sheet.lists[index];
    prepareNewList(sheet, list);
    // The dialog edits list.varName in place, so the first name is kept both to detect a change
    // and to return to if the new variable cannot be made.
    const std::string firstName = list.varName;
    if (changeListInfoDlg(owner, sheet, list) == kListInfoCancelled) {
        discardNewList(sheet, list);
        return -1;
    }
    if (list.varName != firstName && !renameListVariable(sheet, list, "0")) {
        showMessage("Unable to define variable '%s'", list.varName.c_str());
        list.varName = firstName;
    }
    // Bound again because the record may have changed in the dialog since prepareNewList bound it.
    bindListChangeExpression(sheet, list);
    list.flags |= kListReadOrAdded;
    ++sheet.listCount;
    markSheetModified(&sheet, 1);
    return index;
}

void editListInfo(HWND owner, CharacterSheet& sheet, SheetListRecord& list) {
    const std::string oldVarName = list.varName;
    const int changes = changeListInfoDlg(owner, sheet, list);
    if (changes == kListInfoCancelled)
        return;
    HWND window = listWindowOf(list);
    if (changes & (kListNameChanged | kListMenuCharChanged))
        rebuildDataMenu(sheet, sheetMenu());
    if ((changes & kListNameChanged) && window)
        SendMessageA(window, kMsgRefreshTitle, 0, 0);
    if ((changes & (kListFontChanged | kListHeaderChanged)) && window)
        rebuildListBox(window, sheet, list);
    // The value text is read from the old variable before renameListVariable deletes it, so the
    // value carries over to the new name.
    if ((changes & kListVariableChanged) &&
        !renameListVariable(sheet, list, variableValueText(list))) {
        showMessage("Can't define variable %s", list.varName.c_str());
        list.varName = oldVarName;
    }
    if (window)
        relayoutListWindow(window);
    bindListChangeExpression(sheet, list);
    // Accepting the dialog without a change gives 0: the window is still laid out again, but the
    // sheet is not marked modified.
    if (changes != 0)
        markSheetModified(&sheet, 1);
}

int freeListRecord(CharacterSheet& sheet, int listIndex) {
    if (listWindowOf(sheet, listIndex)) {
        showMessage("Error -- freeing open list window");
        return 0;
    }
    freeListContents(sheet, sheet.lists[listIndex]);
    SheetWindowState* windows = windowStateOf(sheet);
    // With four lists, removing index 1 moves 2 to 1 and 3 to 2, then resets slot 3. Record and
    // window state both move before relinkList, which looks up the window by the list's new place.
    for (int i = listIndex; i + 1 < sheet.listCount; ++i) {
        sheet.lists[i] = std::move(sheet.lists[i + 1]);
        if (windows)
            windows->lists[i] = std::exchange(windows->lists[i + 1], {});
        relinkList(sheet, i);
    }
    --sheet.listCount;
    sheet.lists[sheet.listCount] = SheetListRecord();
    return 1;
}
