// The font choice of an item while its property dialog edits the dialog's
// font list: the list edits, the confirmed choice and the items that follow
// their fonts when the list is put in place.

#include "dialogs/font_list_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

FontSpec font(const char* face, int size = 10) {
    return FontSpec{face, static_cast<int16_t>(size), 0, 0, 0};
}

class FontListEditTest : public testing::Test {
  protected:
    FontListEditTest() {
        for (const char* face : {"Arial", "Courier", "Times"}) {
            DialogFontEntry entry;
            entry.spec = font(face);
            dialog.fontList.push_back(entry);
        }
    }

    DialogItem& addItem(int fontIndex) {
        std::unique_ptr<DialogItem>* slot = &dialog.firstItem;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<DialogItem>();
        (*slot)->fontIndex = static_cast<int16_t>(fontIndex);
        return **slot;
    }

    std::vector<std::string> faces(const FontListWorkingCopy& copy) {
        std::vector<std::string> result;
        for (const WorkingFont& each : copy.fonts)
            result.push_back(each.spec.face);
        return result;
    }

    SheetDialogRecord dialog;
};

TEST_F(FontListEditTest, EditsPlaceAndSelectLinesAsTheButtonsDo) {
    DialogItem& item = addItem(0);
    FontListWorkingCopy copy = makeFontListWorkingCopy(dialog, item);
    EXPECT_EQ(copy.openingChoice, FontChoice::defaultFont);
    EXPECT_EQ(insertWorkingFont(copy, -1, font("Symbol")), 0);
    EXPECT_EQ(insertWorkingFont(copy, 1, font("Wide")), 2);
    EXPECT_EQ(faces(copy),
              (std::vector<std::string>{"Symbol", "Arial", "Wide", "Courier", "Times"}));
    EXPECT_TRUE(copy.listChanged);
    // Up at the first line and down at the last do nothing.
    EXPECT_EQ(moveWorkingFont(copy, 0, -1), 0);
    EXPECT_EQ(moveWorkingFont(copy, 4, +1), 4);
    EXPECT_EQ(moveWorkingFont(copy, 2, -1), 1);
    EXPECT_EQ(faces(copy),
              (std::vector<std::string>{"Symbol", "Wide", "Arial", "Courier", "Times"}));
    EXPECT_EQ(removeWorkingFont(copy, 4), 3);
    EXPECT_EQ(removeWorkingFont(copy, 0), 0);
    EXPECT_EQ(removeWorkingFont(copy, -1), -1);
    EXPECT_EQ(faces(copy), (std::vector<std::string>{"Wide", "Arial", "Courier"}));
    for (int i = 0; i < 3; ++i)
        removeWorkingFont(copy, 0);
    EXPECT_EQ(removeWorkingFont(copy, 0), 0);
    EXPECT_TRUE(copy.fonts.empty());
}

TEST_F(FontListEditTest, TheConfirmedChoiceClearsWhatItDoesNotUse) {
    struct Case {
        int fontIndex;
        const char* fontExp;
        FontChoice choice;
        const char* typed;
        int selected;
        bool chosen;
        int index;
        const char* expression;
        bool changed;
    };
    const Case cases[] = {
        // The same index again is no change; another line is.
        {2, "", FontChoice::index, "", 1, true, 2, "", false},
        {2, "", FontChoice::index, "", 0, true, 1, "", true},
        // An index without a selected line is refused and left 0.
        {2, "", FontChoice::index, "", -1, false, 0, "", true},
        {0, "", FontChoice::index, "", -1, false, 0, "", true},
        // Default font drops both; from an expression that is a change.
        {0, "big", FontChoice::defaultFont, "", -1, true, 0, "", true},
        {0, "", FontChoice::defaultFont, "", 2, true, 0, "", false},
        // An expression replaces the index; the same expression is no change.
        {3, "", FontChoice::expression, "size", 2, true, 0, "size", true},
        {0, "size", FontChoice::expression, "size", 2, true, 0, "size", false},
        {0, "size", FontChoice::expression, "size+1", 2, true, 0, "size+1", true},
    };
    for (const Case& each : cases) {
        DialogItem item;
        item.fontIndex = static_cast<int16_t>(each.fontIndex);
        if (*each.fontExp)
            item.fontExp = std::string(each.fontExp);
        FontListWorkingCopy copy = makeFontListWorkingCopy(dialog, item);
        EXPECT_EQ(takeFontChoice(copy, each.choice, each.typed, each.selected), each.chosen);
        EXPECT_EQ(copy.fontIndex, each.index);
        EXPECT_EQ(copy.fontExp, each.expression);
        EXPECT_EQ(copy.choiceChanged, each.changed) << each.fontIndex << " " << each.typed;
    }
}

TEST_F(FontListEditTest, OtherItemsKeepTheirFontsWhereverTheyMoved) {
    DialogItem& edited = addItem(1);
    DialogItem& usesArial = addItem(1);
    DialogItem& usesCourier = addItem(2);
    DialogItem& usesTimes = addItem(3);
    DialogItem& usesDefault = addItem(0);
    FontListWorkingCopy copy = makeFontListWorkingCopy(dialog, edited);
    insertWorkingFont(copy, -1, font("Symbol")); // Symbol Arial Courier Times
    moveWorkingFont(copy, 3, -1);                // Symbol Arial Times Courier
    removeWorkingFont(copy, 1);                  // Symbol Times Courier
    takeFontChoice(copy, FontChoice::index, "", 0);
    std::vector<DialogFontEntry> former = replaceDialogFontList(dialog, copy, &edited);
    EXPECT_EQ(former.size(), 3u);
    ASSERT_EQ(dialog.fontCount(), 3);
    EXPECT_EQ(dialog.fontList[0].spec.face, "Symbol");
    EXPECT_EQ(dialog.fontList[1].spec.face, "Times");
    EXPECT_EQ(dialog.fontList[2].spec.face, "Courier");
    EXPECT_EQ(usesArial.fontIndex, 0);
    EXPECT_EQ(usesCourier.fontIndex, 3);
    EXPECT_EQ(usesTimes.fontIndex, 2);
    EXPECT_EQ(usesDefault.fontIndex, 0);
    // The item that chose from the copy is left to its caller.
    EXPECT_EQ(edited.fontIndex, 1);
    EXPECT_EQ(copy.fontIndex, 1);
    // Without a choice every item follows its font.
    FontListWorkingCopy again = makeFontListWorkingCopy(dialog, edited);
    moveWorkingFont(again, 0, +1); // Times Symbol Courier
    replaceDialogFontList(dialog, again, nullptr);
    EXPECT_EQ(edited.fontIndex, 2);
    EXPECT_EQ(usesTimes.fontIndex, 1);
}

} // namespace
