// Search and Change over a data sheet open for editing: the walk covers every
// category, and a change sets the definitions' texts and costs without a
// character to price or bind them.
#include "core/source_files.h"
#include "core/string_ids.h"
#include "datasheets/data_sheet_document.h"
#include "items/search_and_change.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs searches and changes over the gear sample, read into a document for editing, with no
// character sheet involved. A test fills settings, calls begin() to build a run over the
// document's items, then steps with findNext and applies changes with changeFound or changeAll.
// Results are read from the document's items, from the recorded messages or, in the last test,
// from a saved copy read back. Settings must be complete before begin(), which prepares the
// pattern at once.
class DataSheetSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = fs::current_path();
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        fs::current_path(VELL_SAMPLES_DIR);
        document.fileTitle = "emberfall_gear.cds";
        // A fatal failure here makes GoogleTest skip the test body, so no test works on a
        // half-read document; TearDown still runs and restores the directory.
        ASSERT_TRUE(readDataSheetForEditing(document, readSampleFile("emberfall_gear.cds")));
    }
    void TearDown() override { fs::current_path(saved_); }

    // Replaces the previous run, so a reference returned by an earlier call is no longer valid
    // afterwards.
    SearchRun& begin() {
        run = std::make_unique<SearchRun>(document.record, document.topLevel.get(), settings);
        EXPECT_TRUE(run->start(nullptr, false));
        EXPECT_TRUE(run->preparePattern());
        return *run;
    }

    ItemRecord& item(const char* name) {
        ItemRecord* found = findItemByName(document.topLevel.get(), name, true);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // Sets the field of the named item to the text.
    int setField(const char* name, int row, const char* text) {
        settings.searchRow = kFieldName;
        settings.searchText = name;
        settings.action = kSearchSet;
        // The field to change is named by its label id, while the field to search is named by its
        // row.
        settings.targetLabel = searchFieldLabelId(row);
        settings.newValue = text;
        SearchRun& search = begin();
        EXPECT_EQ(search.findNext(), 1) << name;
        // Returns the count of changes: 1 when the value was taken, 0 when it was refused.
        return search.changeFound();
    }

    MessageRecorder messages;
    DataSheetDocument document;
    SearchSettings settings;
    // Declared after document and settings, from which it is built, so that it is destroyed before
    // them.
    std::unique_ptr<SearchRun> run;

  private:
    fs::path saved_;
};

TEST_F(DataSheetSearchTest, WalksTheItemsOfEveryCategoryAndSublist) {
    settings.searchRow = kFieldClass;
    settings.searchText = "Blade";
    SearchRun& search = begin();
    std::vector<std::string> found;
    // Each find gives a positive result; zero or less ends the walk.
    while (search.findNext() > 0)
        found.push_back(textOrEmpty(search.foundItem()->name));
    EXPECT_EQ(found, (std::vector<std::string>{"Dagger", "Short Sword"}));
}

TEST_F(DataSheetSearchTest, ChangesSetTheDefinitionWithoutPricingIt) {
    // The cost is evaluated when it is set: "2*5" is stored as 10, and the total follows it.
    EXPECT_EQ(setField("Rope", kFieldCost, "2*5"), 1);
    EXPECT_EQ(item("Rope").cost, 10.0);
    EXPECT_EQ(item("Rope").totalCost, 10.0);
    // A formula of the sheet's variables is only text here, the level too.
    EXPECT_EQ(setField("Rope", kFieldCostExpression, "packLoad(x)"), 1);
    EXPECT_EQ(textOrEmpty(item("Rope").costFormula), "packLoad(x)");
    EXPECT_EQ(setField("Lantern", kFieldValue, "3"), 1);
    EXPECT_EQ(textOrEmpty(item("Lantern").levelText), "3");
    // An empty text is accepted as a cost of 0, not refused as a bad expression.
    EXPECT_EQ(setField("Lantern", kFieldCost, ""), 1);
    EXPECT_EQ(item("Lantern").cost, 0.0);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
    EXPECT_NE(document.record.flags & kSheetModified, 0u);

    // A cost has no variables to read: refused, the cost as it was.
    EXPECT_EQ(setField("Rope", kFieldCost, "coinWeight*2"), 0);
    EXPECT_EQ(item("Rope").cost, 10.0);
    ASSERT_EQ(messages.texts().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(messages.texts()[0].rfind("Expression error", 0), 0u) << messages.texts()[0];
}

TEST_F(DataSheetSearchTest, HeldOptionIsAddedToEveryFindAndSavedWithIt) {
    // The settings own the held option, and each find must end up with an option of its own that
    // can be saved.
    settings.heldOption = std::make_unique<OptionRecord>();
    settings.heldOption->kind = 62;
    settings.heldOption->name = "Worn";
    settings.heldOption->value = "-1";
    settings.searchRow = kFieldClass;
    settings.searchText = "Camp";
    settings.action = kSearchAdd;
    settings.targetLabel = IDS_OPTION_TARGET_LABEL;
    SearchRun& search = begin();
    ASSERT_EQ(search.findNext(), 1);
    // The item already found by findNext counts too, which gives 2 for Bedroll and Fishing Kit.
    EXPECT_EQ(search.changeAll(), 2);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());

    std::string written;
    // Saving and reading into a second document shows that the options reach the written bytes and
    // not just the items in memory.
    ASSERT_TRUE(writeDataSheetBytes(document, false, written));
    DataSheetDocument readBack;
    ASSERT_TRUE(readDataSheetForEditing(readBack, written));
    for (const char* name : {"Bedroll", "Fishing Kit"}) {
        const ItemRecord* camp = findItemByName(readBack.topLevel.get(), name, true);
        ASSERT_NE(camp, nullptr) << name;
        ASSERT_NE(camp->extras().options, nullptr) << name;
        EXPECT_EQ(textOrEmpty(camp->extras().options->name), "Worn") << name;
    }
    // Rope was not among the finds, so it must come back without an option.
    EXPECT_EQ(findItemByName(readBack.topLevel.get(), "Rope", true)->extras().options, nullptr);
}

} // namespace
