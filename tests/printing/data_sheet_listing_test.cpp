// The text of a data sheet's printed listing: the sample gear data sheet,
// an item with every field, deep sublists, and the page format kept in the
// data sheet.
#include "datasheets/data_sheet_document.h"
#include "datasheets/data_sheet_format.h"
#include "printing/data_sheet_listing.h"
#include "sheet/item_record.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testing::HasSubstr;

namespace {

// Binary mode keeps the sample's bytes as they are on disk, with no line end conversion. A file
// that can't be opened gives an empty string and no error here, so the caller asserts on what it
// reads.
std::string readSample(const std::string& name) {
    std::ifstream in(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sets just the kind and the name, so every further field in an expected line has to come from the
// test itself. Pass kItemKindSublist for a record that is to hold children.
std::unique_ptr<ItemRecord> makeItem(const char* name, int32_t kind = kItemKindItem) {
    auto item = std::make_unique<ItemRecord>();
    item->kind = kind;
    item->name = name;
    return item;
}

TEST(DataSheetListingTest, TheSampleGearListsItsHeadThenEachItemUnderItsSublist) {
    MessageRecorder messages;
    DataSheetDocument document;
    document.fileTitle = "emberfall_gear.cds";
    ASSERT_TRUE(readDataSheetForEditing(document, readSample("emberfall_gear.cds")));
    const std::string text = dataSheetListingText(document);
    // The search takes in the line end before Gear and the + 2 keeps it, so the last head line is
    // compared whole. Without a Gear line, npos + 2 would wrap round to 1 and the comparison would
    // fail on the cut text.
    EXPECT_EQ(text.substr(0, text.find("\r\nGear\r\n") + 2),
              "Datasheet: emberfall_gear.cds\r\n"
              "Title: Emberfall Gear\r\n"
              "Copyright: Emberfall sample, written for Veltrane\r\n"
              "Game System: Emberfall\r\n"
              "Help File: emberfall.hlp\r\n");
    EXPECT_THAT(text, HasSubstr("\tRope; Category: Gear; Class: Tools; Cost: 1\r\n"));
    EXPECT_THAT(text, HasSubstr("\tShort Sword; Category: Gear;Weapons; Class: Blade; Cost: 12; "
                                "Options: Edge: Keen\r\n"));
    // Each item once, the sublist's items after its own line.
    for (const char* name : {"\tRope", "\tDagger", "\tSling", "\tFishing Kit"})
        EXPECT_EQ(text.find(name), text.rfind(name)) << name;
    // An item's place is judged by offsets in the text: Gear comes first, then Weapons, then the
    // Dagger that lies in it.
    EXPECT_LT(text.find("Weapons\r\n"), text.find("\tDagger"));
    EXPECT_LT(text.find("\r\nGear\r\n"), text.find("Weapons\r\n"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// The fields are set in the order their labels are expected, and one string comparison covers
// labels, order and separators together. Some labels differ from the field names: shortFormat is
// listed as Selection Format, costFormula as Cost Expression and defaultCostFormula as Default
// Formula.
TEST(DataSheetListingTest, AnItemListsEachFieldThatIsSetInItsOrder) {
    std::unique_ptr<ItemRecord> item = makeItem("Lamp");
    item->category = "Gear";
    item->editExtras().className = "Light";
    item->editExtras().format = "%name%";
    item->editExtras().shortFormat = "%name% (%cost%)";
    item->varName = "lamp";
    item->costFormula = "x*2";
    item->editExtras().checkExp = "lamp > 0";
    item->editExtras().defaultText = "1";
    item->editExtras().defaultCostFormula = "2*x";
    item->editExtras().totalCostFormula = "cost*2";
    // Cost and total differ, 2.5 against 5, so both appear in the line.
    item->cost = 2.5;
    item->totalCost = 5;
    item->editExtras().adjustments = "light+1";
    item->requirement = "might 1";
    item->editExtras().autoItems = "Oil";
    item->editExtras().options = std::make_unique<OptionRecord>();
    item->extras().options->name = "Fuel";
    item->extras().options->value = "Oil";
    item->extras().options->alias = "Lamp oil";
    item->extras().options->next = std::make_unique<OptionRecord>();
    // Hood gets neither value nor alias. Its colon and the blank after it are still expected, but
    // no parentheses, while Fuel with all three parts reads "Fuel: Oil (Lamp oil)".
    item->extras().options->next->name = "Hood";
    EXPECT_EQ(dataSheetListingLine(*item, 1),
              "\tLamp; Category: Gear; Class: Light; Format: %name%; Selection Format: %name% "
              "(%cost%); Variable Name: lamp; Cost Expression: x*2; Check Expression: lamp > 0; "
              "Default Value: 1; "
              "Default Formula: 2*x; Total Cost Formula: cost*2; Cost: 2.5; Total Cost: 5; "
              "Adjustments: light+1; Requirements: might 1; Automatic Items: Oil; Options: Fuel: "
              "Oil (Lamp oil), Hood: \r\n");

    // A total equal to the cost, and a cost of 0, are left out.
    std::unique_ptr<ItemRecord> plain = makeItem("Rock");
    plain->totalCost = 0;
    EXPECT_EQ(dataSheetListingLine(*plain, 1), "\tRock\r\n");
    plain->cost = 3;
    plain->totalCost = 3;
    EXPECT_EQ(dataSheetListingLine(*plain, 1), "\tRock; Cost: 3\r\n");
    // Lines are indented as deep as they lie.
    EXPECT_EQ(dataSheetListingLine(*plain, 2), "\t\tRock; Cost: 3\r\n");
    // The second argument is the depth, one tab for each level, and a sublist's line is its bare
    // name.
    EXPECT_EQ(dataSheetListingLine(*makeItem("Tools", kItemKindSublist), 0), "Tools\r\n");
    EXPECT_EQ(dataSheetListingLine(*makeItem("Picks", kItemKindSublist), 1), "\tPicks\r\n");
}

TEST(DataSheetListingTest, DeepSublistsListInOrderAndTheWalkReturnsToEachLevel) {
    // Gear > (Deep0 > Deep1 > ... > item), then Tail at the top.
    DataSheetDocument document;
    constexpr int kDepth = 5000;
    document.topLevel = makeItem("Gear", kItemKindSublist);
    // A plain pointer walks down while each record stays owned by the firstChild or next before
    // it. After the loop it stands on Deep4999.
    ItemRecord* level = document.topLevel.get();
    for (int i = 0; i < kDepth; ++i) {
        level->firstChild = makeItem(("Deep" + std::to_string(i)).c_str(), kItemKindSublist);
        // Every level gets an item beside its sublist, so the walk has something left to list at
        // each level on its way back up.
        level->firstChild->next = makeItem(("After" + std::to_string(i)).c_str());
        level = level->firstChild.get();
    }
    level->firstChild = makeItem("Bottom");
    document.topLevel->next = makeItem("Tail", kItemKindSublist);
    const std::string text = dataSheetListingText(document);
    // One tab in the search is enough at any depth, as it matches the last of the tabs before the
    // name. The line end makes the name match whole.
    const std::size_t bottom = text.find("\tBottom\r\n");
    ASSERT_NE(bottom, std::string::npos);
    EXPECT_LT(text.find("Deep4999\r\n"), bottom);
    // The items after each sublist follow the deepest first.
    EXPECT_LT(bottom, text.find("\tAfter4999\r\n"));
    EXPECT_LT(text.find("\tAfter4999\r\n"), text.find("\tAfter0\r\n"));
    // The last 15 characters are "\tAfter0\r\n", which is 9, and "Tail\r\n", which is 6. They show
    // the walk coming back to one tab and then to none.
    EXPECT_EQ(text.substr(text.size() - 15), "\tAfter0\r\nTail\r\n");
}

TEST(DataSheetListingTest, ThePageFormatGoesToTextPagesAndBackUnchanged) {
    DataSheetDocument document;
    startNewDataSheet(document, "Emberfall", "Untitled1");
    // The new sheet's own page format is the input, so the numbers below are what
    // startNewDataSheet sets, seen through the conversion.
    const PageFormat page = pageFormatOfDataSheet(document.pageFormat);
    EXPECT_EQ(page.leftMargin, 1080);
    EXPECT_STREQ(page.style.faceName, "Times New Roman");
    EXPECT_EQ(page.style.size, 220);
    // Wrapped lines hang under the first.
    EXPECT_EQ(page.style.firstIndent, 0);
    EXPECT_EQ(page.style.leftIndent, 720);
    ASSERT_EQ(page.style.tabStops.size(), 1u);
    EXPECT_EQ(page.style.tabStops[0].position, 360);
    // Starts as a fresh format, so whatever equals the original at the end was put there by the
    // store or is a default that both share.
    DataSheetPageFormat back;
    storeDataSheetPageFormat(page, back);
    EXPECT_EQ(back, document.pageFormat);
}

} // namespace
