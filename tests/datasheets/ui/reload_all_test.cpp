// Reload All Data Sheets from the frame with the sample character open: the
// selection window over the master lists is closed first, the data sheets
// come back in their order and the sheet stays as it was.

#include "datasheets/data_sheet_reader.h"
#include "datasheets/used_data_sheets.h"
#include "expr/symbol_table.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kSkills = 1;

class ReloadAllTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        freeAllGameSystems();
        SheetFrameTest::SetUp();
    }
    // The sheet points at its game system: its window goes first.
    void TearDown() override {
        closeSelectionWindow();
        SheetFrameTest::TearDown();
        freeAllGameSystems();
    }

    static std::vector<std::pair<std::string, uint32_t>> loaded() {
        std::vector<std::pair<std::string, uint32_t>> records;
        for (const auto& gameSystem : gameSystemList)
            for (const LoadedDataSheet& record : gameSystem->loadedDataSheets)
                records.emplace_back(record.fileName, record.serial);
        return records;
    }
    static std::vector<std::string> itemNames(const SheetListRecord& list) {
        std::vector<std::string> names;
        for (const ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
            names.push_back(textOrEmpty(item->name));
        return names;
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(ReloadAllTest, ReloadsEveryDataSheetWithASheetOpen) {
    EXPECT_TRUE(enabled(IDM_RELOAD_ALL_DATA_SHEETS));
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    // The sheet names the two, which load with it.
    ASSERT_EQ(loaded().size(), 2u);

    ASSERT_NE(openSelectionWindowFromList(*sheet, kSkills), nullptr);

    const auto before = loaded();
    const std::vector<std::string> skills = itemNames(sheet->lists[kSkills]);
    command(IDM_RELOAD_ALL_DATA_SHEETS);

    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(selectionWindowHandle(), nullptr);
    const auto after = loaded();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].first, "emberfall_skills.cds");
    EXPECT_EQ(after[1].first, "emberfall_gear.cds");
    EXPECT_GT(after[0].second, before[1].second);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(itemNames(sheet->lists[kSkills]), skills);
    EXPECT_NE(findSymbol(*sheet->symbols, "coinWeight"), nullptr);
}
