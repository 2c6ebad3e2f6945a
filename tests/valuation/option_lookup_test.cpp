/*
 * Checks how many of an item's options count as printable, including those inherited from its
 * parent sublist. A callback installed through setInheritedOptionsPrinting decides whether the
 * inherited ones count.
 */
#include "valuation/option_lookup.h"

#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Appends an option with the value and flags to the record.
void addOption(ItemRecord& record, const char* value, uint32_t flags = 0) {
    std::unique_ptr<OptionRecord>* tail = &record.editExtras().options;
    while (*tail)
        tail = &(*tail)->next;
    *tail = std::make_unique<OptionRecord>();
    (*tail)->name = "Option";
    if (value)
        (*tail)->value = value;
    (*tail)->optionFlags = flags;
}

TEST(OptionLookupTest, PrintableOptionsCountInheritedOnesUnlessTheGameSystemSaysNot) {
    CharacterSheet sheet;
    ItemRecord sublist;
    sublist.flags |= kItemInheritOpts;
    addOption(sublist, "Old Marrow");
    addOption(sublist, "Rare", kOptionNoInherit);
    ItemRecord item;
    item.parent = &sublist;
    item.sheet = &sheet;
    // Of these four only "2" counts: the others are switched off, without a value, or flagged not
    // to print. "Old Marrow" is inherited and "Rare" is not, which gives 1 + 1 = 2.
    addOption(item, "2");
    addOption(item, "?+0 off");
    addOption(item, nullptr);
    addOption(item, "hidden", kOptionNoPrint);
    EXPECT_EQ(countPrintableOptions(item), 2) << "its own and the one it inherits";

    bool print = false;
    CharacterSheet* asked = nullptr;
    // Captures locals by reference, so it must be uninstalled before the test returns.
    setInheritedOptionsPrinting([&](CharacterSheet* of) {
        asked = of;
        return print;
    });
    EXPECT_EQ(countPrintableOptions(item), 1);
    EXPECT_EQ(asked, &sheet);
    // The callback is asked again at each count, so flipping the variable is enough.
    print = true;
    EXPECT_EQ(countPrintableOptions(item), 2);
    setInheritedOptionsPrinting(nullptr);
}

} // namespace
