/*
 * Adds items offered by a small catalogue to a sheet list through addChosenItem, with the entry
 * dialog, the script and the requirements dialog replaced by lambdas. The fixture builds the list,
 * the list box and the request that ties them together; a test then picks an offered record by
 * name and compares the outcome, the box lines and the recorded messages. List, box, request and
 * catalogue records carry over from one choice to the next within a test, so the order of the
 * choices matters.
 */
#include "expr/symbol_table.h"
#include "items/auto_items.h"
#include "items/chosen_item.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "tests/items/selection_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// The list Gear: Pack (open) holding Rope; the category offers Lamp and Tent.
class ChosenItemTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.listCount = 1;
        gear.sheet = &sheet;
        gear.name = "Gear";
        gear.category = "Gear";
        auto pack = std::make_unique<ItemRecord>();
        pack->name = "Pack";
        pack->kind = kItemKindSublist;
        // Taken while pack still owns the record: the unique_ptr itself is handed to the add and
        // need not hold the record afterwards, yet the record is needed as Rope's parent and to be
        // opened.
        ItemRecord& packRecord = *pack;
        ASSERT_EQ(addItemToList(sheet, &gear, nullptr, pack, nullptr, nullptr), 1);
        auto rope = std::make_unique<ItemRecord>();
        rope->name = "Rope";
        ASSERT_EQ(addItemToList(sheet, &gear, nullptr, rope, &packRecord, nullptr), 1);
        // Must be set before the box is filled, so that Rope gets a line of its own below Pack.
        packRecord.flags |= kItemOpen;
        fillItemListBox(box, gear.firstItem.get(), {}, {});
        // With no current line the first chosen item lands at the top, before Pack.
        box.current = -1;
        category.name = "Gear";
        catalogue.add("Lamp");
        catalogue.add("Tent");
        request.sheet = &sheet;
        request.list = &gear;
        request.listBox = &box;
        steps.checkRequirements = false;
        // Notes the name even when the entry is cancelled, and returns 1 in both cases; the cancel
        // travels through the reference parameter alone.
        steps.add.editEntry = [this](ItemRecord& item, bool& cancelled) {
            edited.push_back(textOrEmpty(item.name));
            cancelled = cancelEntry;
            return 1;
        };
        steps.add.runScript = [](ItemRecord&, bool&) { return 1; };
    }

    // Returns the catalogue's own record, so a flag or requirement set on it holds for later
    // choices in the test. An unknown name throws, since there is no record to refer to.
    ItemRecord& offered(const char* name) {
        for (ItemRecord* record = catalogue.first.get(); record; record = record->next.get())
            if (textOrEmpty(record->name) == name)
                return *record;
        throw std::logic_error(name);
    }

    ChosenItemOutcome choose(const char* name) {
        return addChosenItem(request, category, offered(name), steps);
    }

    MessageRecorder messages;
    CharacterSheet sheet;
    SheetListRecord& gear = sheet.lists[0];
    FakeSelectionListBox box;
    DataSheetCategory category;
    TreeBuilder catalogue;
    AddItemRequest request;
    ChosenItemSteps steps;
    Names edited;
    bool cancelEntry = false;
};

} // namespace

TEST_F(ChosenItemTest, MaximumCountsTopLevelItemsNotTheLinesOfOpenSublists) {
    // Lamp makes two top-level items on three lines, so counting lines would report a full list
    // one choice too early.
    gear.maxItems = 3;
    EXPECT_EQ(choose("Lamp"), ChosenItemOutcome::added) << "3 lines, 2 items";
    EXPECT_EQ(box.names(), (Names{"Lamp", "Pack", "Rope"}));
    // Makes Lamp's line the current one, so that Tent goes directly after it.
    box.current = 0;
    // The outcome says that this add reached the maximum, not that it was refused: Tent is in the
    // box and its entry was edited.
    EXPECT_EQ(choose("Tent"), ChosenItemOutcome::listFull);
    EXPECT_EQ(box.names(), (Names{"Lamp", "Tent", "Pack", "Rope"}));
    EXPECT_EQ(edited, (Names{"Lamp", "Tent"}));
    EXPECT_TRUE(sheet.flags & kSheetModified);
    EXPECT_EQ(request.currentLine, 1);
}

TEST_F(ChosenItemTest, AnItemAlreadyListedIsAddedAgainOnlyWhenTheUserAgrees) {
    ASSERT_EQ(choose("Lamp"), ChosenItemOutcome::added);
    // The answer is set before the choice that asks for it.
    messages.answer(kAnswerCancel);
    EXPECT_EQ(choose("Lamp"), ChosenItemOutcome::notAdded);
    messages.answer(kAnswerOk);
    EXPECT_EQ(choose("Lamp"), ChosenItemOutcome::added);
    EXPECT_EQ(messages.texts(), (Names{"Lamp is already listed", "Lamp is already listed"}));
    EXPECT_EQ(messages.messages()[0].caption, "Note");
    // With this flag on the offered record the second Tent goes in without a question, so the
    // message count stays at the two from Lamp.
    offered("Tent").flags2 |= kItem2DupExpected;
    ASSERT_EQ(choose("Tent"), ChosenItemOutcome::added);
    EXPECT_EQ(choose("Tent"), ChosenItemOutcome::added);
    EXPECT_EQ(messages.texts().size(), 2u);
}

TEST_F(ChosenItemTest, CancelledEntryDialogRemovesTheItemAndKeepsTheModifiedFlag) {
    cancelEntry = true;
    EXPECT_EQ(choose("Lamp"), ChosenItemOutcome::notAdded);
    EXPECT_EQ(box.names(), (Names{"Pack", "Rope"}));
    EXPECT_EQ(textOrEmpty(gear.firstItem->name), "Pack");
    // The flag was clear before the choice, and adding and then removing the item must not set it.
    EXPECT_FALSE(sheet.flags & kSheetModified);
}

TEST_F(ChosenItemTest, FailingRequirementsAddOnlyWhenTheDialogEndsWithOk) {
    steps.checkRequirements = true;
    offered("Tent").requirement = "Lamp";
    bool answer = false;
    int asked = 0;
    steps.satisfyRequirements = [&](ItemRecord&) {
        ++asked;
        return answer;
    };
    EXPECT_EQ(choose("Tent"), ChosenItemOutcome::notAdded);
    // The lambda holds answer by reference, so the next choice of Tent sees the new value.
    answer = true;
    EXPECT_EQ(choose("Tent"), ChosenItemOutcome::added);
    // Lamp has no requirement and is not asked about. It comes last so that Tent's requirement is
    // unmet both times.
    EXPECT_EQ(choose("Lamp"), ChosenItemOutcome::added);
    EXPECT_EQ(asked, 2);
}

TEST_F(ChosenItemTest, AnItemAddedForTheRequirementsAsAnAutomaticItemIsAddedOnceWithItsParent) {
    steps.checkRequirements = true;
    offered("Tent").requirement = "Lamp";
    // Stands for a dialog during which the awaited item arrives by another way: serve is called
    // while the choice of Tent is still in progress, and its result becomes the dialog's answer.
    steps.satisfyRequirements = [](ItemRecord&) {
        // A parent with automatic id 7, added to satisfy the requirements,
        // would add Tent itself.
        return AwaitedChosenItem::serve("Tent", "", 7);
    };
    EXPECT_EQ(choose("Tent"), ChosenItemOutcome::added);
    EXPECT_EQ(box.names(), (Names{"Tent", "Pack", "Rope"}));
    // The parent id handed to serve ends up on the one Tent that was added.
    EXPECT_EQ(gear.firstItem->extras().autoParent, 7);
    EXPECT_FALSE(AwaitedChosenItem::serve("Tent", "", 8)) << "the wait ends with the choice";
}
