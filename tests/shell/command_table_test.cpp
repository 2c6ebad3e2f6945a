/*
 * Checks which window kind a command id leads to, at the edges of the table's id ranges and
 * outside them.
 */
#include "shell/command_table.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

TEST(CommandTable, EveryIdOfAnEntryGoesToItsWindowKind) {
    const std::pair<int, WindowKind> cases[] = {
        {IDM_EXIT, WindowKind::frame},
        {IDM_HELP, WindowKind::documentOrFrame},
        {IDM_CUT, WindowKind::document},
        {IDM_FIRST_DATA_DIALOG + 11, WindowKind::sheet},
        {IDM_FIRST_WINDOW, WindowKind::windowList},
        // The window list's entry runs up to the highest id a command carries.
        {0xFFFF, WindowKind::windowList},
    };
    for (auto [id, window] : cases) {
        EXPECT_EQ(commandWindow(id), window) << id;
        ASSERT_NE(findCommand(id), nullptr) << id;
    }
}

TEST(CommandTable, IdsOutsideTheTableGoToTheActiveDocument) {
    // The data dialog ids end at + 11, which the test above finds, so - 1 and + 12 are the nearest
    // ids on either side without an entry.
    for (int id : {0, IDM_FIRST_DATA_DIALOG - 1, IDM_FIRST_DATA_DIALOG + 12}) {
        EXPECT_EQ(findCommand(id), nullptr) << id;
        EXPECT_EQ(commandWindow(id), WindowKind::document) << id;
    }
}
