/*
 * Runs ListBoxWrapper and the free list box functions on real list boxes, checking indexes, item
 * data and selection after each kind of change. The fixture creates three boxes under a hidden
 * parent: a single-selection one, an extended-selection one and a sorted one. A wrapper is
 * attached either by parent and control id or by window handle, and some checks bypass it with raw
 * messages. Wrappers live inside the test body, so they are gone before the fixture destroys the
 * windows they empty.
 */
#include "core/ui/list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kSingleId = 10, kMultipleId = 11, kSortedId = 12;

class ListBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        single = createList(kSingleId, 0);
        multiple = createList(kMultipleId, LBS_EXTENDEDSEL);
        sorted = createList(kSortedId, LBS_SORT);
    }
    // Destroying the parent destroys its child list boxes too.
    void TearDown() override { DestroyWindow(parent); }

    // For a child window the menu parameter of CreateWindowExA carries the control id, hence the
    // cast.
    HWND createList(int id, DWORD style) {
        return CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 200,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }
    static std::vector<std::string> entries(HWND list) {
        std::vector<std::string> result;
        int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT takes no buffer size, so test entries must stay under 64 characters.
            char text[64] = "";
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            result.push_back(text);
        }
        return result;
    }

    HWND parent = nullptr, single = nullptr, multiple = nullptr, sorted = nullptr;
};

} // namespace

TEST_F(ListBoxTest, AddingSelectsUnlessMultipleSelection) {
    ListBoxWrapper list(parent, kSingleId, 0);
    EXPECT_EQ(list.addItem("Axe", 11), 0);
    EXPECT_EQ(list.addString("Bow"), 1);
    EXPECT_EQ(list.getCurSel(), 1);
    // Inserting at 0 moves the selection to the new entry and pushes "Axe" to index 1, where its
    // data 11 goes with it.
    EXPECT_EQ(list.insertItem(0, "Club", 33), 0);
    EXPECT_EQ(list.getCurSel(), 0);
    EXPECT_EQ(list.getSelectedData(), 33);
    EXPECT_EQ(list.getItemData(1), 11);

    ListBoxWrapper many(parent, kMultipleId, kListBoxMultipleSelection);
    many.addString("Axe");
    many.addString("Bow");
    EXPECT_EQ(many.getSelCount(), 0);
    // With LB_SETSEL the index is the last argument, so this selects "Bow". Inserting "Club" in
    // front then moves that selection from 1 to 2 and does not select the new entry.
    SendMessageA(multiple, LB_SETSEL, TRUE, 1);
    EXPECT_EQ(many.getSelectedIndexes(), std::vector<int>{1});
    many.insertString(0, "Club");
    EXPECT_EQ(many.getSelectedIndexes(), std::vector<int>{2});
}

TEST_F(ListBoxTest, DeletingKeepsASelectionInPlace) {
    ListBoxWrapper list(parent, kSingleId, 0);
    list.addItem("Axe", 1);
    list.addItem("Bow", 2);
    list.addItem("Club", 3);
    // Deleting gives back the item data of the removed entry, or -1 for an index that names none.
    // "Club" was added with 3, so removing index 2 returns 3.
    EXPECT_EQ(list.deleteItem(-1), -1);
    EXPECT_EQ(list.deleteItem(2), 3);
    EXPECT_EQ(list.getCurSel(), 1); // past the end: the new last entry
    list.setCurSel(0);
    EXPECT_EQ(list.deleteSelected(), 1);
    EXPECT_EQ(list.getCurSel(), 0);
    EXPECT_EQ(list.deleteItem(0), 2);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getCurSel(), LB_ERR);
    std::string text;
    EXPECT_EQ(list.getText(0, text), -1);
}

TEST_F(ListBoxTest, WrapperEmptiesItsListBoxWhenItGoes) {
    {
        // The inner block ends the wrapper's life while the list box itself still exists to be
        // counted.
        ListBoxWrapper list(single);
        list.addString("Axe");
        EXPECT_EQ(SendMessageA(single, LB_GETCOUNT, 0, 0), 1);
    }
    EXPECT_EQ(SendMessageA(single, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, FindAndMoveBetweenListBoxes) {
    for (const char* text : {"Dagger", "axe", "Bow"})
        SendMessageA(single, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The search ignores case and gives the position in an unsorted box, where "axe" stays second.
    EXPECT_EQ(findListBoxString(single, "AXE"), 1);
    EXPECT_EQ(findListBoxString(single, "Sword"), -1);

    moveListBoxSelection(single, sorted); // nothing selected: nothing moves
    EXPECT_EQ(SendMessageA(sorted, LB_GETCOUNT, 0, 0), 0);

    // "Bow" is the last entry, so once it has moved the source selects its new last entry, index
    // 1.
    SendMessageA(single, LB_SETCURSEL, 2, 0);
    moveListBoxSelection(single, sorted);
    EXPECT_EQ(entries(single), (std::vector<std::string>{"Dagger", "axe"}));
    EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(sorted, LB_GETCURSEL, 0, 0), 0); // the one entry is selected

    SendMessageA(single, LB_SETCURSEL, 0, 0);
    moveListBoxSelection(single, sorted);
    EXPECT_EQ(entries(sorted), (std::vector<std::string>{"Bow", "Dagger"}));
}
