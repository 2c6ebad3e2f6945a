#include "core/resource_strings.h"

#include <windows.h>

#include <gtest/gtest.h>

// The portable string table and the program's resources come from one list;
// the resource compiler must read every entry, escapes included, alike.
TEST(ResourceStringsOnWindows, LoadStringAgreesWithThePortableTable) {
    const int ids[] = {
#define VELL_STRING(id, text) id,
#include "resources/strings.def"
#undef VELL_STRING
    };
    for (int id : ids) {
        char loaded[kMaxResourceString + 1] = "";
        int length = LoadStringA(GetModuleHandleA(nullptr), id, loaded, sizeof loaded);
        ASSERT_GT(length, 0) << id;
        EXPECT_EQ(std::string(loaded, length), findResourceString(id).value()) << id;
    }
}
