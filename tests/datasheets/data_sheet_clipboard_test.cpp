/*
 * Checks copying a data-sheet item and pasting it, with a fake in place of the system clipboard.
 * The clipboard receives just the announcement of a format; the copied tree stays with the
 * program, and a paste works as long as that announcement stands. The fixture installs the fake
 * before each test and takes it out again afterwards.
 */
#include "datasheets/data_sheet_clipboard.h"

#include "items/item_clipboard.h"
#include "tests/datasheets/data_sheet_tree_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

// The system clipboard: the program owns what it announced until another
// program takes it.
class FakeClipboard : public ClipboardAccess {
  public:
    bool open() override { return !refuseOpen; }
    void announce(ClipboardFormat format) override {
        // Whoever announces, the data of the previous copy goes first. A test can therefore play
        // another program by announcing ClipboardFormat::none.
        freeClipboardData();
        announced = format;
    }
    void close() override {}
    bool holdsOwnFormat(ClipboardFormat format) const override { return announced == format; }
    bool refuseOpen = false;
    ClipboardFormat announced = ClipboardFormat::none;
};

class DataSheetClipboardTest : public testing::Test {
  protected:
    DataSheetClipboardTest() { setClipboardAccess(&clipboard); }
    // The fake is a member and dies right after this body, so the global access pointer has to be
    // reset here, once the data is freed.
    ~DataSheetClipboardTest() override {
        freeClipboardData();
        setClipboardAccess(nullptr);
    }

    MessageRecorder messages;
    FakeClipboard clipboard;
};

TEST_F(DataSheetClipboardTest, CopiedSublistPastesAsAnIndependentDetachedCopy) {
    auto weapons = makeEntry("Weapons", true);
    weapons->firstChild = makeEntry("Dagger");
    weapons->firstChild->editExtras().autoId = 7;
    weapons->editExtras().autoId = 3;
    weapons->editExtras().autoParent = 2;
    // Gives the source a parent, which the pasted copy must not carry over.
    ItemRecord category;
    weapons->parent = &category;
    ASSERT_EQ(copyDataSheetItemToClipboard("Emberfall", "Gear", *weapons), 1);
    EXPECT_EQ(clipboardGameSystem(), "Emberfall");

    weapons->name = "Changed after the copy";
    // Pasting twice shows that the first paste does not use up the stored tree.
    for (int paste = 0; paste < 2; ++paste) {
        std::unique_ptr<ItemRecord> copy = getClipboardItemCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(textOrEmpty(copy->name), "Weapons");
        EXPECT_EQ(copy->parent, nullptr);
        EXPECT_EQ(copy->extras().autoId, 0);
        EXPECT_EQ(copy->extras().autoParent, 0);
        EXPECT_EQ(textOrEmpty(copy->extras().sourceCategory), "Gear");
        EXPECT_EQ(chainNames(copy->firstChild.get()), std::vector<std::string>{"Dagger"});
        EXPECT_NE(copy->firstChild.get(), weapons->firstChild.get());
    }
}

TEST_F(DataSheetClipboardTest, KeepsASourceCategoryAndFailsWithoutTheClipboard) {
    auto rope = makeEntry("Rope");
    // A category already set on the item wins over the "Gear" passed to the copy call.
    rope->editExtras().sourceCategory = "Tools";
    ASSERT_EQ(copyDataSheetItemToClipboard("Emberfall", "Gear", *rope), 1);
    EXPECT_EQ(textOrEmpty(getClipboardItemCopy()->extras().sourceCategory), "Tools");

    // Another program took the clipboard: nothing of ours to paste.
    clipboard.announce(ClipboardFormat::none);
    EXPECT_EQ(getClipboardItemCopy(), nullptr);

    clipboard.refuseOpen = true;
    EXPECT_EQ(copyDataSheetItemToClipboard("Other", "Gear", *rope), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Can't open clipboard"});
    // The name is still that of the earlier copy: the refused one must not have stored "Other".
    EXPECT_EQ(clipboardGameSystem(), "Emberfall");
}

} // namespace
