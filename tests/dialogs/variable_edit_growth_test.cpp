// A variable that every item's cost reads, edited in its dialog field: each
// item's cost changes, and its list is totalled once for the edit, not once
// per item. Edited on 5,000 and on 20,000 items.
#include "dialogs/dlg_item_value.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/growth.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string generatedSheet(int items) {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Growth sheettype Character "
                       "help growth.hlp version 253 level 1\nlist Skills var total 0\n";
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        text += "item Skill" + n + " varname v" + n + " formula \"x*2+base\" level \"1\"\n";
    }
    return text + "end\ndialog Main 300 250\nbegin editvar 3 10 10 40 20\n  base end\nend\nend\n";
}

struct OpenSheet {
    explicit OpenSheet(int items) : input(generatedSheet(items)) {
        sheet.title = "growth.chr";
        KeywordFileContext context;
        context.file = &input;
        EXPECT_TRUE(readCharacterSheetFile(sheet, context));
    }
    DialogItem& field() { return *sheet.dialogs[0].firstItem; }

    MemoryFileTarget input;
    CharacterSheet sheet;
};

TEST(VariableEditGrowthTest, EditingAVariableEveryCostReadsTotalsTheListOnce) {
    MessageRecorder messages;
    std::unique_ptr<OpenSheet> open;
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            return [&] {
                EXPECT_EQ(setDlgItemValue(open->sheet, open->field(), "5", false, false, nullptr),
                          1);
            };
        },
        5000);
    EXPECT_LE(growth, kLinearGrowthLimit);
    // Each cost is 1*2+5, and the list's total sums them.
    EXPECT_DOUBLE_EQ(open->sheet.lists[0].total, 20000 * 7.0);
    EXPECT_TRUE(messages.messages().empty());
    gameSystemList.clear();
}

} // namespace
