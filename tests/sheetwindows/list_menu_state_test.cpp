/*
 * Checks which commands a list enables, from facts about its lines, its selection and the
 * clipboard. The same facts go through three functions: listEntryStates for a list in a window or
 * a field, listWindowMenuEntryStates for the menu of a list window, and listToolsEntryStates for
 * the context menu. Most tests start from one selected item and change single facts. The states
 * are then looked up by command id, or collected in order for the context menu.
 */
#include "sheetwindows/list_menu_state.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Line = CurrentLineKind;

std::map<int, bool> enabledStates(const std::vector<MenuEntryState>& states) {
    std::map<int, bool> enabled;
    for (const MenuEntryState& state : states)
        enabled[state.id] = state.enabled;
    return enabled;
}

// A list of three lines with one item line selected.
ListMenuFacts oneItemSelected() {
    // Tests overwrite single facts of this start. A changed selection count needs a matching
    // current line, since the two are separate facts.
    ListMenuFacts facts;
    facts.lines = 3;
    facts.selectedLines = 1;
    facts.hasItems = true;
    facts.current = Line::item;
    return facts;
}

// The openClose column also stands for Edit Properties, and step for both Add One and Subtract
// One.
struct LineCase {
    std::string name;
    int selected;
    Line current;
    bool requirement;
    bool sublistTakesCost;
    bool openClose, showRequirements, step;
};

TEST(ListMenuStateTest, TheCurrentLineDecidesItsCommands) {
    // Commands on the current line need exactly one selected line, so "two lines" greys them
    // although its requirement is set. A sublist can be opened and closed, but it can be stepped
    // only when it takes a typed cost.
    const LineCase cases[] = {
        {"item", 1, Line::item, false, false, true, false, true},
        {"item with a requirement", 1, Line::item, true, false, true, true, true},
        {"sublist", 1, Line::sublist, false, false, true, false, false},
        {"sublist with a typed cost", 1, Line::sublist, false, true, true, false, true},
        {"two lines", 2, Line::item, true, false, false, false, false},
        {"no line", 0, Line::none, false, false, false, false, false},
    };
    // The current line's commands are expected to be the same in a window and in a field, so each
    // case runs for both.
    for (bool inWindow : {true, false}) {
        for (const LineCase& c : cases) {
            ListMenuFacts facts = oneItemSelected();
            facts.selectedLines = c.selected;
            facts.current = c.current;
            facts.currentHasRequirement = c.requirement;
            facts.currentSublistTakesCost = c.sublistTakesCost;
            std::map<int, bool> enabled = enabledStates(listEntryStates(facts, inWindow));
            const std::string name = c.name + (inWindow ? " in a window" : " in a field");
            EXPECT_EQ(enabled[IDM_OPEN_CLOSE_SUBLIST], c.openClose) << name;
            EXPECT_EQ(enabled[IDM_SHOW_REQUIREMENTS], c.showRequirements) << name;
            EXPECT_EQ(enabled[IDM_ADD_ONE], c.step) << name;
            EXPECT_EQ(enabled[IDM_SUBTRACT_ONE], c.step) << name;
            // The summary depends on the list having items and not on the selection; it stays
            // enabled in the "no line" case too.
            EXPECT_TRUE(enabled[IDM_LIST_SUMMARY]) << name;
            EXPECT_EQ(enabled[IDM_EDIT_PROPERTIES], c.openClose) << name;
        }
    }
}

TEST(ListMenuStateTest, SortAndSelectAllNeedItems) {
    // One line is enough to sort in a list window, but a list field needs two: {1, true} sorts and
    // {1, false} does not. Select All needs one line in either place.
    struct Case {
        int lines;
        bool inWindow;
        bool sort, selectAll;
    } cases[] = {
        {0, true, false, false},  {1, true, true, true},   {3, true, true, true},
        {0, false, false, false}, {1, false, false, true}, {2, false, true, true},
    };
    for (const Case& c : cases) {
        ListMenuFacts facts;
        facts.lines = c.lines;
        facts.hasItems = c.lines > 0;
        std::map<int, bool> enabled = enabledStates(listEntryStates(facts, c.inWindow));
        EXPECT_EQ(enabled[IDM_SORT], c.sort) << c.lines << " " << c.inWindow;
        EXPECT_EQ(enabled[IDM_SELECT_ALL], c.selectAll) << c.lines << " " << c.inWindow;
    }
}

TEST(ListMenuStateTest, UndoFollowsTheHistory) {
    for (bool history : {false, true}) {
        ListMenuFacts facts = oneItemSelected();
        facts.undoHistoryHasEntries = history;
        EXPECT_EQ(enabledStates(listEntryStates(facts, true))[IDM_UNDO], history);
    }
}

TEST(ListMenuStateTest, AListWindowGreysTheFieldCommands) {
    // Both flags start true: the sheet has a help file, and overlapping windows are switched on.
    ListWindowMenuFacts facts{oneItemSelected(), true, true};
    std::map<int, bool> enabled = enabledStates(listWindowMenuEntryStates(facts));
    for (int id : {IDM_RESET_FIELD, IDM_RESET_ALL_FIELDS, IDM_DIALOG_ITEM_PROPERTIES})
        EXPECT_FALSE(enabled[id]) << id;
    for (int id :
         {IDM_WINDOW_INFORMATION, IDM_SELECTION_RULES, IDM_GAME_SYSTEM_INFO, IDM_ONLINE_SUPPORT})
        EXPECT_TRUE(enabled[id]) << id;
    // Overlap Windows must be ticked and every other entry must not be.
    for (const MenuEntryState& state : listWindowMenuEntryStates(facts))
        EXPECT_EQ(state.checked, state.id == IDM_OVERLAP_WINDOWS) << state.id;
    // Without a help file the game system information has nothing to open, so that one entry goes
    // grey.
    facts.sheetHasHelpFile = false;
    EXPECT_FALSE(enabledStates(listWindowMenuEntryStates(facts))[IDM_GAME_SYSTEM_INFO]);
}

} // namespace

namespace {

// The enabled ids are listed in the order in which listToolsEntryStates returns them, because the
// whole vector is compared.
struct ToolsCase {
    std::string name;
    int lines, selected, maxItems;
    bool clipboard;
    std::vector<int> enabled;
};

TEST(ListMenuStateTest, TheContextMenuFollowsTheListsLinesAndSelection) {
    // A maxItems of 0 means no maximum: the empty list still takes new items. With 1 line of 3,
    // New Item is enabled but New Sublist is not, so a list with a maximum takes no sublists. At 3
    // of 3 both are grey. Deleting, copying and cutting work on several lines, while the
    // single-line commands drop out. Show Requirements appears here although currentHasRequirement
    // is not set, unlike in listEntryStates.
    const ToolsCase cases[] = {
        {"empty list",
         0,
         0,
         0,
         false,
         {IDM_NEW_ITEM, IDM_SELECT_FROM_MASTER_LIST, IDM_NEW_SUBLIST, IDM_CHECK_REQUIREMENTS}},
        {"one of two selected, items on the clipboard",
         2,
         1,
         0,
         true,
         {IDM_NEW_ITEM, IDM_SELECT_FROM_MASTER_LIST, IDM_NEW_SUBLIST, IDM_MODIFY_ITEM,
          IDM_OPEN_CLOSE_SUBLIST, IDM_EDIT_PROPERTIES, IDM_ITEM_NOTES, IDM_ITEM_INFO,
          IDM_SHOW_REQUIREMENTS, IDM_ADD_ONE, IDM_SUBTRACT_ONE, IDM_LIST_SUMMARY, IDM_DELETE_ITEM,
          IDM_COPY, IDM_CUT, IDM_SORT, IDM_PASTE, IDM_CHECK_REQUIREMENTS}},
        {"full list, two selected",
         3,
         2,
         3,
         false,
         {IDM_LIST_SUMMARY, IDM_DELETE_ITEM, IDM_COPY, IDM_CUT, IDM_SORT, IDM_CHECK_REQUIREMENTS}},
        {"room left under a maximum",
         1,
         0,
         3,
         false,
         {IDM_NEW_ITEM, IDM_SELECT_FROM_MASTER_LIST, IDM_LIST_SUMMARY, IDM_CHECK_REQUIREMENTS}},
    };
    for (const ToolsCase& c : cases) {
        ListMenuFacts facts;
        facts.lines = c.lines;
        facts.hasItems = c.lines > 0;
        facts.selectedLines = c.selected;
        facts.maxItems = c.maxItems;
        facts.clipboardHasItems = c.clipboard;
        // The current line has to agree with the selection, as an item line cannot be current when
        // nothing is selected.
        facts.current = c.selected > 0 ? Line::item : Line::none;
        std::vector<int> enabled;
        for (const MenuEntryState& state : listToolsEntryStates(facts))
            if (state.enabled)
                enabled.push_back(state.id);
        EXPECT_EQ(enabled, c.enabled) << c.name;
    }
}

} // namespace
