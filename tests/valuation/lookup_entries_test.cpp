// The entries of an item's lookup, as the level combo box and list lines
// read them.
#include "expr/arrays_functions.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "tests/support/message_recorder.h"
#include "valuation/lookup_entries.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Gives each test a sheet with one well-formed array, two malformed ones and a plain variable, and
// an item tied to that sheet. The recorder catches what is reported during the test.
class LookupEntriesTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        item.sheet = &sheet;
        item.name = "Size";
        defineArray(*sheet.symbols, "sizes[]", "\"Small\",1,\"Large\",3");
        // Three elements leave "Large" without a value. The next array has an even count, but its
        // element 2, counted from zero, is a number where a label belongs.
        defineArray(*sheet.symbols, "odd[]", "\"Small\",1,\"Large\"");
        defineArray(*sheet.symbols, "unlabelled[]", "\"Small\",1,2,3");
        defineVariable(*sheet.symbols, "plain", "4", nullptr, nullptr, nullptr);
    }

    std::vector<std::string> labels(const LookupEntries& lookup) const {
        std::vector<std::string> result;
        for (const LookupEntry& entry : lookup.entries)
            result.push_back(entry.label + "=" + entry.levelText);
        return result;
    }

    CharacterSheet sheet;
    ItemRecord item;
    MessageRecorder messages;
};

TEST_F(LookupEntriesTest, ArrayOfFourElementsGivesTwoEntriesWithTheItemsValueSelected) {
    item.editExtras().lookupArray = "sizes";
    // The value is matched with the entries' values, not their positions: 3 belongs to the second
    // pair, so the selected index is 1.
    item.value = ExprValue(3);
    LookupEntries lookup;
    ASSERT_EQ(readLookupEntries(item, lookup, true), 1);
    EXPECT_EQ(labels(lookup), (std::vector<std::string>{"Small=1", "Large=3"}));
    EXPECT_EQ(lookup.selected, 1);
    EXPECT_EQ(lookup.array, findSymbol(*sheet.symbols, "sizes"));
    EXPECT_EQ(lookupLabelForItemValue(item), "Large");

    item.value = ExprValue(2);
    EXPECT_EQ(lookupLabelForItemValue(item), std::nullopt);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(LookupEntriesTest, InlineEntriesEvaluateValuesAndDollarLabels) {
    // Labels and values alternate. With plain at 4, the label $plain*10 becomes "40", while $Low,
    // which names no symbol defined here, just loses its dollar sign. Values keep their text in
    // levelText but are evaluated for the selection: 1, 4 and 6, so the item's 4 picks index 1.
    item.editExtras().lookupArray = "$Low;plain-3;$plain*10;plain;High;plain+2";
    item.value = ExprValue(4);
    LookupEntries lookup;
    ASSERT_EQ(readLookupEntries(item, lookup, true), 1);
    EXPECT_EQ(labels(lookup),
              (std::vector<std::string>{"Low=plain-3", "40=plain", "High=plain+2"}));
    EXPECT_EQ(lookup.selected, 1);
    // Entries written in the item itself have no array symbol behind them.
    EXPECT_EQ(lookup.array, nullptr);
    EXPECT_EQ(lookupLabelForItemValue(item), "40");
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(LookupEntriesTest, MalformedLookupsAreReportedOnceAndLeaveNoLabel) {
    const struct {
        const char* lookup; // null: none
        const char* message;
    } cases[] = {
        {nullptr, "No lookup array specified."},
        {"missing", "Cannot find lookup array 'missing'"},
        {"plain", "Lookup array 'plain' is not an array"},
        {"odd", "Must have even number of elements in lookup array"},
        {"unlabelled", "Element 2 is not a string in combo box"},
        {"$Low;1;High", "Poorly formatted lookup string: $Low;1;High."},
        {"$Low;;High;2;", "Empty expression for lookup entry: Low"},
    };
    for (const auto& test : cases) {
        // A null case stores a default-built ItemText, the state that counts as having no lookup.
        item.editExtras().lookupArray = test.lookup ? ItemText(test.lookup) : ItemText();
        messages.clear();
        LookupEntries lookup;
        EXPECT_EQ(readLookupEntries(item, lookup, true), 0) << test.message;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{test.message});
        // Cleared again so that the message from readLookupEntries is not counted against the
        // label lookup, which must fail on the same text silently.
        messages.clear();
        EXPECT_EQ(lookupLabelForItemValue(item), std::nullopt) << test.message;
        EXPECT_TRUE(messages.texts().empty()) << "list lines look up without a word";
    }
}

} // namespace
