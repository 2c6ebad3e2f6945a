/*
 * Checks the row text shown for an option and the edits made to an item's chain of options. The
 * chain is a singly linked list owned through unique_ptr, so the option() helper builds a detached
 * record that the insert call takes over. names() then walks the links from the head, which turns
 * the order of the chain into something a test can compare. The last test takes one record through
 * an edit buffer and back.
 */
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_page_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::unique_ptr<OptionRecord> option(int kind, const char* name, const char* value) {
    auto made = std::make_unique<OptionRecord>();
    made->kind = kind;
    made->name = name;
    made->value = value;
    return made;
}

std::vector<std::string> names(const ItemRecord& item) {
    std::vector<std::string> result;
    for (const OptionRecord* each = item.extras().options.get(); each; each = each->next.get())
        result.push_back(each->name.value_or(""));
    return result;
}

TEST(OptionsPageRows, ShowNameAndValueWithoutItsFormMarker) {
    struct Case {
        int kind;
        const char* value;
        const char* expression;
        const char* row;
    };
    const Case cases[] = {
        {kOptionAdd, "+2", nullptr, "Speed: +2"},
        {kOptionText, "?:2;Slow;Fast", nullptr, "Speed: Slow;Fast"},
        {kOptionAdj, "?+1;On", nullptr, "Speed: 1;On"},
        {kOptionAdjDistLevel, "??4;8;x*2;;", nullptr, "Speed: 4;8;x*2;;"},
        {kOptionAuxCost, "3", "c*2", "Speed: c*2"},
        {13, "", nullptr, "Error: missing case adding options"},
    };
    for (const Case& each : cases) {
        auto made = option(each.kind, "Speed", each.value);
        if (each.expression)
            made->expression = each.expression;
        EXPECT_EQ(optionsPageRowText(*made), each.row) << each.value;
    }
}

TEST(OptionsPageChain, InsertsAfterTheSelectionAndErasesByIndex) {
    ItemRecord item;
    // Index -1 means nothing is selected and puts the option at the front, so A, inserted second,
    // ends up before B.
    EXPECT_EQ(insertOptionAfter(item, -1, option(kOptionAdd, "B", "1")), 0);
    EXPECT_EQ(insertOptionAfter(item, -1, option(kOptionAdd, "A", "1")), 0);
    EXPECT_EQ(insertOptionAfter(item, 0, option(kOptionAdd, "AB", "1")), 1);
    // An index past the end appends: A, AB and B are there, so asking for 9 puts End at index 3,
    // which is returned.
    EXPECT_EQ(insertOptionAfter(item, 9, option(kOptionAdd, "End", "1")), 3);
    EXPECT_EQ(names(item), (std::vector<std::string>{"A", "AB", "B", "End"}));
    EXPECT_TRUE(eraseOptionAt(item, 1));
    // One option has gone, so the last index is now 2 and 3 is refused.
    EXPECT_FALSE(eraseOptionAt(item, 3));
    EXPECT_FALSE(eraseOptionAt(item, -1));
    EXPECT_TRUE(eraseOptionAt(item, 2));
    EXPECT_EQ(names(item), (std::vector<std::string>{"A", "B"}));
}

TEST(OptionsPageChain, EditReplacesFieldsAndClearsEmptiedTexts) {
    ItemRecord item;
    insertOptionAfter(item, -1, option(kOptionAdd, "Second", "2"));
    insertOptionAfter(item, -1, option(kOptionAdd, "First", "1"));
    // The later insert at -1 made First the head, so this reference is the record with Second
    // behind it.
    OptionRecord& first = *item.extras().options;
    first.dataSheetSerial = 7;
    first.alias = "Old alias";
    first.check = "o>0";
    OptionEditBuffer buffer;
    ASSERT_EQ(optionToEditBuffer(first, buffer), 1);
    buffer.kind = kOptionMult;
    buffer.name = "Renamed";
    buffer.value = "2";
    buffer.alias.clear();
    buffer.flags |= kEditNoEdit;
    ASSERT_EQ(replaceOptionFromEditBuffer(first, buffer), 1);
    EXPECT_EQ(first.kind, kOptionMult);
    // The serial was set on the record and not through the buffer, and it has to outlive the
    // replacement.
    EXPECT_EQ(first.dataSheetSerial, 7);
    // An emptied text becomes an absent value, not an empty string.
    EXPECT_FALSE(first.alias.has_value());
    EXPECT_EQ(first.check.value_or(""), "o>0");
    EXPECT_NE(first.optionFlags & kOptionNoEdit, 0u);
    EXPECT_EQ(names(item), (std::vector<std::string>{"Renamed", "Second"}));
}

} // namespace
