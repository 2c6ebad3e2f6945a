/*
 * Works out the state of the character-sheet menu's entries from plain facts about the focus, the
 * clipboard and the sheet. sheetMenuEntryStates starts with the entries of the window, adds those
 * that depend on the sheet, and ends with the editing and list commands. An edit field and a list
 * field share some commands, so the focus decides which set of rules supplies them. The result
 * names each command once.
 */
#include "sheetwindows/field_menu_state.h"

#include "resources/resource.h"

#include <algorithm>

namespace {

bool isEditField(FocusedFieldKind kind) {
    return kind == FocusedFieldKind::editText || kind == FocusedFieldKind::editVariable;
}

std::vector<MenuEntryState> fieldEntryStates(const SheetMenuFacts& facts) {
    const bool edit = isEditField(facts.focus);
    const bool editVariable = facts.focus == FocusedFieldKind::editVariable;
    const bool editSelection = edit && facts.fieldHasSelection;
    // Undo does not need an edit field: entries in the undo history are enough to enable it.
    // Typing that is not committed yet enables it even when the history is empty.
    return {
        {IDM_UNDO, (edit && facts.fieldEdited) || facts.undoHistoryHasEntries},
        {IDM_CUT, editSelection},
        {IDM_COPY, editSelection},
        {IDM_CLEAR, editSelection},
        {IDM_PASTE, edit && facts.clipboardHasText},
        {IDM_ADD_ONE, editVariable},
        {IDM_SUBTRACT_ONE, editVariable},
    };
}

// The list commands of a focused list field; greyed for any other field.
std::vector<MenuEntryState> listFieldEntryStates(const SheetMenuFacts& facts) {
    // A copy is needed to change the undo flag, which comes from the sheet facts and replaces
    // whatever the list facts hold.
    ListMenuFacts list = facts.list;
    list.undoHistoryHasEntries = facts.undoHistoryHasEntries;
    // The states are built even when no list has the focus, so that the commands are present in
    // the result to be greyed.
    std::vector<MenuEntryState> states = listEntryStates(list, false);
    // Needed even for empty list facts, because listEntryStates enables some commands regardless,
    // such as the list summary.
    if (facts.focus != FocusedFieldKind::list) {
        for (MenuEntryState& state : states)
            state.enabled = false;
    }
    return states;
}

} // namespace

std::vector<MenuEntryState> sheetMenuEntryStates(const SheetMenuFacts& facts) {
    std::vector<MenuEntryState> states = {
        {IDM_RESET_FIELD, facts.focus == FocusedFieldKind::editVariable},
        {IDM_RESET_ALL_FIELDS, true},
        {IDM_OVERLAP_WINDOWS, true, facts.overlappingWindows},
        {IDM_WINDOW_INFORMATION, true},
        {IDM_DIALOG_ITEM_PROPERTIES, true},
        {IDM_DATA_MENU, true},
    };
    const std::vector<MenuEntryState> sheet =
        sheetEntryStates(facts.sheetHasHelpFile, facts.sheetHasScript, facts.sheetCanGenerate);
    states.insert(states.end(), sheet.begin(), sheet.end());
    std::vector<MenuEntryState> list = listFieldEntryStates(facts);
    if (facts.focus != FocusedFieldKind::list) {
        // The edit rules decide the entries both kinds of field share.
        std::vector<MenuEntryState> field = fieldEntryStates(facts);
        // Undo, Cut, Copy, Clear, Paste, Add One and Subtract One are in both sets. If they stayed
        // here, each would appear twice, and the greyed list copy could contradict the edit
        // field's state. With a list focused this step is skipped and the list's own states stand.
        std::erase_if(list, [&](const MenuEntryState& state) {
            return std::any_of(field.begin(), field.end(),
                               [&](const MenuEntryState& f) { return f.id == state.id; });
        });
        states.insert(states.end(), field.begin(), field.end());
    }
    states.insert(states.end(), list.begin(), list.end());
    return states;
}
