/*
 * Checks which menu entries are enabled or ticked for a given focused field. Each test fills a
 * SheetMenuFacts, passes it to sheetMenuEntryStates and looks up the resulting states by command
 * id. The facts are plain values, so no window or real focus is involved.
 */
#include "sheetwindows/field_menu_state.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Kind = FocusedFieldKind;

// Enabled entries among the ones the focus decides, by id.
std::map<int, bool> enabledStates(const SheetMenuFacts& facts) {
    // Looking up an id that is not in the map inserts it as false, so a disabled entry and an
    // absent one read alike.
    std::map<int, bool> enabled;
    for (const MenuEntryState& state : sheetMenuEntryStates(facts))
        enabled[state.id] = state.enabled;
    return enabled;
}

// The cut column also stands for Copy and Clear, and addOne also for Subtract One, since these are
// expected to go together.
struct FocusCase {
    std::string name;
    SheetMenuFacts facts;
    bool undo, cut, paste, resetField, addOne;
};

TEST(FieldMenuStateTest, EditEntriesFollowTheFocusedField) {
    // After the focus kind, the facts are in order: the edit can undo, it has a selection, there
    // is something to paste, and the undo history has entries. An edit field follows its own undo,
    // while a list field or no focus follows the history. The check box row sets the first three
    // facts and still expects nothing enabled.
    const FocusCase cases[] = {
        {"nothing focused", {Kind::none}, false, false, false, false, false},
        {"nothing focused, history",
         {Kind::none, false, false, true, true},
         true,
         false,
         false,
         false,
         false},
        {"edit text, no selection",
         {Kind::editText, false, false, true},
         false,
         false,
         true,
         false,
         false},
        {"edit text, selection, typed",
         {Kind::editText, true, true, false},
         true,
         true,
         false,
         false,
         false},
        {"edit variable", {Kind::editVariable, false, true, true}, false, true, true, true, true},
        {"check box", {Kind::other, true, true, true}, false, false, false, false, false},
        {"list field", {Kind::list, true, true, true, true}, true, false, false, false, false},
    };
    for (const FocusCase& c : cases) {
        std::map<int, bool> enabled = enabledStates(c.facts);
        EXPECT_EQ(enabled[IDM_UNDO], c.undo) << c.name;
        for (int id : {IDM_CUT, IDM_COPY, IDM_CLEAR})
            EXPECT_EQ(enabled[id], c.cut) << c.name << " " << id;
        EXPECT_EQ(enabled[IDM_PASTE], c.paste) << c.name;
        EXPECT_EQ(enabled[IDM_RESET_FIELD], c.resetField) << c.name;
        EXPECT_EQ(enabled[IDM_ADD_ONE], c.addOne) << c.name;
        EXPECT_EQ(enabled[IDM_SUBTRACT_ONE], c.addOne) << c.name;
        EXPECT_TRUE(enabled[IDM_RESET_ALL_FIELDS]) << c.name;
    }
}

// A focused list field takes its list's states, with the list's maximum;
// any other field greys the list commands.
TEST(FieldMenuStateTest, ListCommandsFollowAFocusedListField) {
    SheetMenuFacts facts{Kind::list, false, false, true, true};
    // Two lines are the fewest with which a list field can sort. They also reach the maximum of 2
    // set below, and Add One must stay enabled in spite of the full list.
    facts.list.lines = 2;
    facts.list.selectedLines = 1;
    facts.list.hasItems = true;
    facts.list.current = CurrentLineKind::item;
    facts.list.maxItems = 2;
    std::map<int, bool> enabled = enabledStates(facts);
    for (int id : {IDM_SELECT_ALL, IDM_SORT, IDM_ADD_ONE, IDM_LIST_SUMMARY, IDM_UNDO})
        EXPECT_TRUE(enabled[id]) << id;
    EXPECT_FALSE(enabled[IDM_RESET_FIELD]);
    EXPECT_FALSE(enabled[IDM_PASTE]);

    // The list facts stay filled in, so it is the change of focus alone that greys the list
    // commands.
    facts.focus = Kind::editVariable;
    enabled = enabledStates(facts);
    for (int id : {IDM_SELECT_ALL, IDM_SORT, IDM_LIST_SUMMARY, IDM_SHOW_REQUIREMENTS,
                   IDM_OPEN_CLOSE_SUBLIST, IDM_ITEM_INFO}) {
        // The id must be present first, because the lookup below would otherwise create a false
        // entry and pass.
        ASSERT_TRUE(enabled.count(id)) << id;
        EXPECT_FALSE(enabled[id]) << id;
    }
    // Add One serves edit variables as well as lists, so it does not go grey with the list
    // commands.
    EXPECT_TRUE(enabled[IDM_ADD_ONE]);
}

TEST(FieldMenuStateTest, OverlapWindowsIsCheckedWithTheSetting) {
    for (bool on : {false, true}) {
        SheetMenuFacts facts;
        facts.overlappingWindows = on;
        for (const MenuEntryState& state : sheetMenuEntryStates(facts))
            if (state.id == IDM_OVERLAP_WINDOWS) {
                EXPECT_TRUE(state.enabled);
                EXPECT_EQ(state.checked, on);
            } else {
                EXPECT_FALSE(state.checked) << state.id;
            }
    }
}

} // namespace
