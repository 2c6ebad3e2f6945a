#include "shell/menu_help.h"

#include <gtest/gtest.h>

TEST(MenuHelp, EntriesOfOneKindShareTheirLine) {
    const std::pair<int, int> cases[] = {
        {1293, 1293}, {1045, 1045}, {1699, 1699}, {1700, 1700}, {1705, 1700}, {1711, 1700},
        {1712, 1712}, {1800, 1800}, {1811, 1800}, {1812, 1812}, {1900, 1900}, {1950, 1900},
        {1999, 1900}, {2000, 2000}, {2500, 2000}, {4999, 2000}, {5000, 5000}, {5003, 5000},
    };
    for (auto [id, line] : cases)
        EXPECT_EQ(statusTextIdForMenuItem(id), line) << id;
}
