/*
 * Checks that menu ids from a numbered range share the status text of the range's first id, while
 * other ids keep their own.
 */
#include "shell/menu_help.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

TEST(MenuHelp, EntriesOfOneKindShareTheirLine) {
    // Each pair is a menu id and the text id expected for it. The data dialog and data list ranges
    // hold twelve ids, so +11 maps to the first and +12 to itself; the script and list format
    // ranges run up to the start of the next range.
    const std::pair<int, int> cases[] = {
        {IDM_GAME_SYSTEM_INFO, IDM_GAME_SYSTEM_INFO},
        {IDM_EXIT, IDM_EXIT},
        {IDM_FIRST_DATA_DIALOG - 1, IDM_FIRST_DATA_DIALOG - 1},
        {IDM_FIRST_DATA_DIALOG, IDM_FIRST_DATA_DIALOG},
        {IDM_FIRST_DATA_DIALOG + 5, IDM_FIRST_DATA_DIALOG},
        {IDM_FIRST_DATA_DIALOG + 11, IDM_FIRST_DATA_DIALOG},
        {IDM_FIRST_DATA_DIALOG + 12, IDM_FIRST_DATA_DIALOG + 12},
        {IDM_FIRST_DATA_LIST, IDM_FIRST_DATA_LIST},
        {IDM_FIRST_DATA_LIST + 11, IDM_FIRST_DATA_LIST},
        {IDM_FIRST_DATA_LIST + 12, IDM_FIRST_DATA_LIST + 12},
        {IDM_FIRST_SCRIPT, IDM_FIRST_SCRIPT},
        {IDM_FIRST_SCRIPT + 50, IDM_FIRST_SCRIPT},
        {IDM_FIRST_LIST_FORMAT - 1, IDM_FIRST_SCRIPT},
        {IDM_FIRST_LIST_FORMAT, IDM_FIRST_LIST_FORMAT},
        {IDM_FIRST_LIST_FORMAT + 500, IDM_FIRST_LIST_FORMAT},
        {IDM_FIRST_WINDOW - 1, IDM_FIRST_LIST_FORMAT},
        {IDM_FIRST_WINDOW, IDM_FIRST_WINDOW},
        {IDM_FIRST_WINDOW + 3, IDM_FIRST_WINDOW},
    };
    for (auto [id, line] : cases)
        EXPECT_EQ(statusTextIdForMenuItem(id), line) << id;
}
