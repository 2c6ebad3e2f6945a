#include "core/resource_strings.h"
#include "core/string_ids.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

// The portable string table and the program's resources come from one list;
// the resource compiler must read every entry, escapes included, alike.
TEST(ResourceStringsOnWindows, LoadStringAgreesWithThePortableTable) {
    const int ids[] = {
#define VELL_STRING(name, id, text) id,
#include "resources/strings.def"
#undef VELL_STRING
    };
    for (int id : ids) {
        char loaded[kMaxResourceString + 1] = "";
        int length = LoadStringA(GetModuleHandleA(nullptr), id, loaded, sizeof loaded);
        ASSERT_GT(length, 0) << id;
        EXPECT_EQ(std::string(loaded, length),
                  findResourceString(static_cast<StringId>(id)).value())
            << id;
    }
}

// The status-bar lines of commands come from the command table; a command
// without a line has no string in either.
TEST(ResourceStringsOnWindows, CommandLinesAgreeWithTheCommandTable) {
    const std::pair<int, std::string> lines[] = {
#define VELL_COMMAND(name, id, count, window, status) {id, status},
#include "resources/commands.def"
#undef VELL_COMMAND
    };
    for (const auto& [id, text] : lines) {
        char loaded[kMaxResourceString + 1] = "";
        int length = LoadStringA(GetModuleHandleA(nullptr), id, loaded, sizeof loaded);
        EXPECT_EQ(std::string(loaded, length), text) << id;
        EXPECT_EQ(findResourceString(static_cast<StringId>(id)).value_or("<none>"),
                  text.empty() ? "<none>" : text)
            << id;
    }
}
