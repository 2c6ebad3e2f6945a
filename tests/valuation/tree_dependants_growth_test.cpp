// Reading or recalculating a list re-evaluates the records that read another
// in one pass whose time is in step with the list's length, however many of
// its records are default-based: 5,000 and 20,000 records, half of them with
// defaults that name records, categories and names that are not there.
#include "expr/symbol_table.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/support/growth.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kItems = 5000;

class RedrawCounter : public SheetView {
  public:
    void redrawItemLine(ItemRecord&) override { ++redraws; }
    void invalidateListFooter(SheetListRecord&) override {}
    int redraws = 0;
};

// Plain records "P<i>" in a shared and a group category, each followed by a
// default-based one: named "D<i>" and reading nothing that is there (a
// missing name, a category set no record is in), or every tenth, unnamed and
// reading the plain record before it.
struct DefaultBasedSheet {
    explicit DefaultBasedSheet(int size) {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.view = &view;
        list = &sheet.lists[0];
        list->sheet = &sheet;
        list->name = "Skills";
        sheet.listCount = 1;
        std::unique_ptr<ItemRecord>* tail = &list->firstItem;
        for (int i = 0; i < size; ++i) {
            const std::string number = std::to_string(i / 2);
            ItemRecord& item = *(*tail = std::make_unique<ItemRecord>());
            tail = &item.next;
            item.sheet = &sheet;
            item.list = list;
            item.index = i;
            item.levelText = "1";
            if (i % 2 == 0) {
                item.varName = "P" + number;
                item.category = "Common;Group" + std::to_string(i % 97);
                continue;
            }
            item.flags2 |= kItem2DefBased;
            if (i % 20 == 1) {
                item.editExtras().defaultText = "0;P" + number + "+1";
            } else {
                item.varName = "D" + number;
                item.editExtras().defaultText =
                    "0;Missing" + number + "*2;cat:/Common;Rare" + number + "/";
            }
        }
    }

    RedrawCounter view;
    CharacterSheet sheet;
    SheetListRecord* list = nullptr;
};

TEST(TreeDependantsGrowthTest, DefaultBasedRecordsAreMatchedInLinearTime) {
    std::unique_ptr<DefaultBasedSheet> open;
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<DefaultBasedSheet>(size);
            return [&] {
                // As a read does, which totals the list once at its end.
                sheetReadInProgress = true;
                reEvaluateTreeDependants(open->sheet, open->list, open->list->firstItem.get());
                sheetReadInProgress = false;
            };
        },
        kItems);
    EXPECT_LE(growth, kLinearGrowthLimit);
    EXPECT_EQ(open->view.redraws, 4 * kItems / 20);
}

} // namespace
