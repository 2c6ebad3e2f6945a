/*
 * Turns facts about a list and its selection into enabled and checked states for menu commands.
 * listEntryStates serves both list windows and list fields, with inWindow choosing the looser
 * rules for windows. listWindowMenuEntryStates extends it with window and sheet commands, while
 * listToolsEntryStates applies rules of its own to the context menu. The functions keep no state
 * and depend only on their arguments.
 */
#include "sheetwindows/list_menu_state.h"

#include "resources/resource.h"

#include <algorithm>

namespace {

// A maximum of 0 means no limit. Otherwise the lines shown are counted: 10 lines with a maximum of
// 10 are full, 9 are not.
bool full(const ListMenuFacts& facts) {
    return facts.maxItems != 0 && facts.lines >= facts.maxItems;
}

} // namespace

std::vector<MenuEntryState> listEntryStates(const ListMenuFacts& facts, bool inWindow) {
    // Commands that act on a single line need exactly one selected; with none or several they are
    // greyed.
    const bool one = facts.selectedLines == 1;
    const bool plainItem = one && facts.current == CurrentLineKind::item;
    const bool sublist = one && facts.current == CurrentLineKind::sublist;
    // Add One and Subtract One work on an item, or on a sublist only when its cost is typed in.
    const bool steps = plainItem || (sublist && facts.currentSublistTakesCost);
    // The maximum restricts list fields only; in a list window adding stays enabled however many
    // lines there are.
    const bool canAdd = inWindow || !full(facts);
    // In a field, a new sublist needs a list without a maximum: with 3 lines and a maximum of 10,
    // New Item is enabled but New Sublist is not. Sort needs two lines in a field, but only some
    // item in a window.
    std::vector<MenuEntryState> states = {
        {IDM_UNDO, facts.undoHistoryHasEntries},
        {IDM_CUT, facts.hasItems},
        {IDM_COPY, facts.hasItems},
        {IDM_CLEAR, facts.hasItems},
        {IDM_DELETE_ITEM, facts.hasItems},
        {IDM_PASTE, canAdd && facts.clipboardHasItems},
        {IDM_SELECT_ALL, facts.hasItems && facts.lines > 0},
        {IDM_SEARCH, facts.hasItems},
        {IDM_SEARCH_AGAIN, facts.hasItems},
        {IDM_SORT, inWindow ? facts.hasItems : facts.lines >= 2},
        {IDM_NEW_ITEM, canAdd},
        {IDM_SELECT_FROM_MASTER_LIST, canAdd},
        {IDM_NEW_SUBLIST, inWindow || facts.maxItems == 0},
        {IDM_MODIFY_ITEM, one},
        {IDM_OPEN_CLOSE_SUBLIST, one},
        {IDM_EDIT_PROPERTIES, one},
        {IDM_ITEM_INFO, one},
        {IDM_ITEM_NOTES, one},
        {IDM_MOVE_UP, one},
        {IDM_MOVE_DOWN, one},
        {IDM_SHOW_REQUIREMENTS, plainItem && facts.currentHasRequirement},
        {IDM_ADD_ONE, steps},
        {IDM_SUBTRACT_ONE, steps},
        {IDM_LIST_SUMMARY, true},
    };
    return states;
}

std::vector<MenuEntryState> sheetEntryStates(bool hasHelpFile, bool hasScript, bool canGenerate) {
    return {
        {IDM_RELOAD_SHEET_SCRIPT, hasScript},    {IDM_GENERATE_CHARACTER, canGenerate},
        {IDM_GAME_SYSTEM_INFO, hasHelpFile},     {IDM_GAME_SYSTEM_CONTENTS, hasHelpFile},
        {IDM_GAME_SYSTEM_TUTORIAL, hasHelpFile},
    };
}

std::vector<MenuEntryState> listToolsEntryStates(const ListMenuFacts& facts) {
    const bool one = facts.selectedLines == 1;
    // Delete, Copy and Cut follow the selection here, where listEntryStates asks only whether the
    // list has items. With three lines selected, Delete is enabled and Modify Item is greyed.
    const bool some = facts.selectedLines > 0;
    std::vector<MenuEntryState> states = {
        {IDM_NEW_ITEM, !full(facts)},
        {IDM_SELECT_FROM_MASTER_LIST, !full(facts)},
        {IDM_NEW_SUBLIST, facts.maxItems == 0},
        {IDM_MODIFY_ITEM, one},
        {IDM_OPEN_CLOSE_SUBLIST, one},
        {IDM_EDIT_PROPERTIES, one},
        {IDM_ITEM_NOTES, one},
        {IDM_ITEM_INFO, one},
        {IDM_SHOW_REQUIREMENTS, one},
        {IDM_ADD_ONE, one},
        {IDM_SUBTRACT_ONE, one},
        {IDM_LIST_SUMMARY, facts.lines > 0},
        {IDM_DELETE_ITEM, some},
        {IDM_COPY, some},
        {IDM_CUT, some},
        {IDM_SORT, facts.lines >= 2},
        {IDM_PASTE, facts.clipboardHasItems},
        {IDM_CHECK_REQUIREMENTS, true},
    };
    return states;
}

std::vector<MenuEntryState> listWindowMenuEntryStates(const ListWindowMenuFacts& facts) {
    std::vector<MenuEntryState> states = listEntryStates(facts.list, true);
    // The field commands are listed as disabled instead of being left out, so the caller gets a
    // state for them too. None of these commands is in the list or sheet sets, so no entry appears
    // twice.
    const MenuEntryState window[] = {
        {IDM_RESET_FIELD, false},
        {IDM_RESET_ALL_FIELDS, false},
        {IDM_DIALOG_ITEM_PROPERTIES, false},
        {IDM_WINDOW_INFORMATION, true},
        {IDM_ONLINE_SUPPORT, true},
        {IDM_SELECTION_RULES, true},
        {IDM_OVERLAP_WINDOWS, true, facts.overlappingWindows},
    };
    states.insert(states.end(), std::begin(window), std::end(window));
    const std::vector<MenuEntryState> sheet =
        sheetEntryStates(facts.sheetHasHelpFile, facts.sheetHasScript, facts.sheetCanGenerate);
    states.insert(states.end(), sheet.begin(), sheet.end());
    return states;
}
