// Reload All when one allocation fails, whichever it is: a data sheet is
// either left as it was or loaded anew, never unloaded without an attempt to
// load it again. This binary replaces operator new to fail one request, and
// counts every request.

#include "core/source_files.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/used_data_sheets.h"
#include "sheet/category_index.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/allocation_countdown.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The requests of the last reload.
long reloadRequests = 0;

using Records = std::vector<std::pair<std::string, uint32_t>>;

Records loadedRecords() {
    Records records;
    for (const auto& gameSystem : gameSystemList)
        for (const LoadedDataSheet& loaded : gameSystem->loadedDataSheets)
            records.emplace_back(loaded.fileName, loaded.serial);
    return records;
}

// Reloads the two sample data sheets with the request of that number
// failing; whether it came to that request.
bool reloadFailingAt(long failing) {
    freeAllGameSystems();
    EXPECT_TRUE(loadDataSheetByName(nullptr, "emberfall_skills.cds", false));
    EXPECT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    const Records before = loadedRecords();
    failureHappened = false;
    requestsBeforeFailure = failing;
    const long seen = requestsSeen;
    try {
        reloadAllDataSheets();
    } catch (const std::bad_alloc&) {
    }
    reloadRequests = requestsSeen - seen;
    requestsBeforeFailure = -1;
    const Records after = loadedRecords();
    // Once one data sheet was unloaded, every one was read again.
    if (after != before) {
        for (const auto& [name, serial] : after)
            EXPECT_GT(serial, before.back().second) << name;
    }
    return failureHappened;
}

} // namespace

TEST(ReloadAllocationTest, NoDataSheetIsLeftUnloadedUntried) {
    installCharacterSheetReader();
    const std::filesystem::path savedDirectory = std::filesystem::current_path();
    std::filesystem::current_path(VELL_SAMPLES_DIR);
    shellDirectories().source.clear();
    shellDirectories().program.clear();
    MessageRecorder messages;
    // Every early request, where the names are taken and the unloading
    // begins, then requests spread over the whole reload.
    ASSERT_FALSE(reloadFailingAt(-1));
    ASSERT_EQ(messages.texts(), std::vector<std::string>{});
    ASSERT_EQ(loadedRecords().size(), 2u);
    const long total = reloadRequests;
    for (long failing = 0; failing < total; failing += failing < 64 ? 1 : total / 64 + 1) {
        SCOPED_TRACE(failing);
        EXPECT_TRUE(reloadFailingAt(failing));
    }
    freeAllGameSystems();
    std::filesystem::current_path(savedDirectory);
}

// The index of a large category asks the heap for its nodes a chunk at a
// time, not two or three times for every item.
TEST(ReloadAllocationTest, CategoryIndexTakesItsNodesInChunks) {
    constexpr int kItems = 10000;
    std::vector<std::unique_ptr<ItemRecord>> owned;
    std::vector<ItemRecord*> items;
    for (int i = 0; i < kItems; ++i) {
        owned.push_back(std::make_unique<ItemRecord>());
        owned.back()->name = "Thing " + std::to_string(i);
        owned.back()->category = i % 2 ? "Tools;Things" : "Arms;Things";
        items.push_back(owned.back().get());
    }
    CategoryIndex index;
    const long before = requestsSeen;
    categoryIndexAddAll(index, items);
    EXPECT_LT(requestsSeen - before, kItems / 50);
    EXPECT_EQ(index.categories.at("Things").size(), std::size_t{kItems});
    categoryIndexRemove(index, *items[7]);
    EXPECT_EQ(index.categories.at("Things").size(), std::size_t{kItems - 1});
}
