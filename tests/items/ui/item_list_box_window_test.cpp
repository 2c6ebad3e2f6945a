/*
 * Edits an item list that is tied to a real Windows list box and checks that records, lines and
 * selection stay in step. SetUp creates a popup window, its list box child and a sheet whose first
 * list the tests fill. Items go in through add() and out through deleteListItem, and lines() then
 * reads the control back by messages and compares it with the records. The tests run once with a
 * list box that holds strings and once with an owner-drawn one.
 */
#include "expr/symbol_table.h"
#include "items/ui/item_list_box_window.h"
#include "sheet/character_sheet.h"
#include "tests/support/ui/window_test.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class ItemListBoxWindowTest : public testing::TestWithParam<DWORD> {
  protected:
    void SetUp() override {
        parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        control = CreateWindowExA(0, "ListBox", "",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | GetParam(), 0,
                                  0, 200, 100, parent, nullptr, nullptr, nullptr);
        ASSERT_NE(control, nullptr);
        box = std::make_unique<ItemListBoxWindow>(control);
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.listCount = 1;
        list.sheet = &sheet;
        list.name = "Gear";
    }
    // Destroying the parent also destroys the list box child. It happens while box, sheet and the
    // records still exist, because fixture members go only after TearDown.
    void TearDown() override { DestroyWindow(parent); }

    ItemRecord& add(const char* name, int32_t kind = kItemKindItem) {
        auto record = std::make_unique<ItemRecord>();
        record->name = name;
        record->kind = kind;
        // Taken before the call, which gets the unique_ptr itself and may leave it empty; the
        // record is then reached only through this reference.
        ItemRecord& added = *record;
        EXPECT_EQ(addItemToList(sheet, &list, box.get(), record, nullptr, nullptr), 1) << name;
        pumpMessages();
        return added;
    }

    int selected() const { return static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0)); }

    // The records behind the lines, checked against their own line fields
    // and, in a list box with strings, against the texts.
    Names lines() const {
        Names names;
        // An owner-drawn list box without LBS_HASSTRINGS keeps only the item data, so LB_GETTEXT
        // would not return a name there.
        const bool hasText = (GetWindowLongPtrA(control, GWL_STYLE) & LBS_OWNERDRAWFIXED) == 0;
        const int count = static_cast<int>(SendMessageA(control, LB_GETCOUNT, 0, 0));
        for (int line = 0; line < count; ++line) {
            auto* record = reinterpret_cast<ItemRecord*>(
                SendMessageA(control, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
            EXPECT_TRUE(record && record->line == line && record->listBox == box.get()) << line;
            names.push_back(record ? textOrEmpty(record->name) : "(none)");
            if (hasText && record) {
                // LB_GETTEXT is given no buffer size, so names used with this helper must stay
                // shorter than 64 characters.
                char text[64] = "";
                SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(line),
                             reinterpret_cast<LPARAM>(text));
                EXPECT_EQ(text, textOrEmpty(record->name));
            }
        }
        return names;
    }

    HWND parent = nullptr;
    HWND control = nullptr;
    std::unique_ptr<ItemListBoxWindow> box;
    CharacterSheet sheet;
    // Declared after sheet because it refers into it.
    SheetListRecord& list = sheet.lists[0];
};

} // namespace

TEST_P(ItemListBoxWindowTest, AddingInsertingIntoAnOpenSublistAndDeleting) {
    add("Axe");
    ItemRecord& bag = add("Bag", kItemKindSublist);
    ItemRecord& rope = add("Rope");
    EXPECT_EQ(lines(), (Names{"Axe", "Bag", "Rope"}));
    EXPECT_EQ(selected(), 2) << "each new line is selected";

    bag.flags |= kItemOpen;
    box->select(1);
    ItemRecord& coin = add("Coin");
    EXPECT_EQ(coin.parent, &bag);
    EXPECT_EQ(lines(), (Names{"Axe", "Bag", "Coin", "Rope"}));
    EXPECT_EQ(selected(), 2);

    ASSERT_EQ(deleteListItem(sheet, &list, rope, nullptr, false, false), 1);
    EXPECT_EQ(lines(), (Names{"Axe", "Bag", "Coin"}));
    EXPECT_EQ(selected(), 2) << "deleting the last line selects the new last line";

    // Coin is a child of Bag and leaves with it, so one call removes two lines.
    ASSERT_EQ(deleteListItem(sheet, &list, bag, nullptr, false, false), 1);
    EXPECT_EQ(lines(), Names{"Axe"});
    ASSERT_EQ(deleteListItem(sheet, &list, *list.firstItem, nullptr, false, false), 1);
    EXPECT_EQ(lines(), Names{});
    EXPECT_EQ(selected(), LB_ERR) << "deleting the only line selects nothing";
    pumpMessages();
}

TEST_P(ItemListBoxWindowTest, ScrollsALineBelowTheClientAreaIntoView) {
    for (int i = 0; i < 30; ++i)
        add(("Item" + std::to_string(i)).c_str());
    box->setTopLine(0);
    const int visible = box->clientHeight() / box->lineHeight();
    ASSERT_GT(visible, 0);
    scrollListBoxLineIntoView(*box, 25);
    EXPECT_EQ(box->topLine(), 25 - visible + 1);
}

INSTANTIATE_TEST_SUITE_P(PlainAndOwnerDrawn, ItemListBoxWindowTest,
                         testing::Values(DWORD{0}, DWORD{LBS_OWNERDRAWFIXED}));
