/*
 * Turns a snapshot of the focused field into menu entry states without calling any window itself.
 * Entries that depend on the facts come first, followed by the list commands, all disabled.
 */
#include "sheet/field_menu_state.h"

#include "resources/resource.h"

namespace {

constexpr int kListCommands[] = {
    IDM_SELECT_ALL,        IDM_SEARCH,          IDM_SEARCH_AGAIN, IDM_SORT,
    IDM_NEW_ITEM,          IDM_NEW_SUBLIST,     IDM_MODIFY_ITEM,  IDM_OPEN_CLOSE_SUBLIST,
    IDM_SHOW_REQUIREMENTS, IDM_EDIT_PROPERTIES, IDM_MOVE_UP,      IDM_MOVE_DOWN,
};

bool isEditField(FocusedFieldKind kind) {
    return kind == FocusedFieldKind::editText || kind == FocusedFieldKind::editVariable;
}

} // namespace

std::vector<MenuEntryState> sheetMenuEntryStates(const SheetMenuFacts& facts) {
    const bool edit = isEditField(facts.focus);
    const bool editVariable = facts.focus == FocusedFieldKind::editVariable;
    const bool editSelection = edit && facts.fieldHasSelection;
    // Entries given two values keep checked at false. Undo is enabled by uncommitted typing in an
    // edit field even when the history is empty, and by a filled history whatever has the focus.
    std::vector<MenuEntryState> states = {
        {IDM_UNDO, (edit && facts.fieldEdited) || facts.undoHistoryHasEntries},
        {IDM_CUT, editSelection},
        {IDM_COPY, editSelection},
        {IDM_CLEAR, editSelection},
        {IDM_PASTE, edit && facts.clipboardHasText},
        {IDM_RESET_FIELD, editVariable},
        {IDM_RESET_ALL_FIELDS, true},
        {IDM_ADD_ONE, editVariable},
        {IDM_SUBTRACT_ONE, editVariable},
        {IDM_OVERLAP_WINDOWS, true, facts.overlappingWindows},
    };
    for (int id : kListCommands)
        states.push_back({id, false});
    return states;
}
