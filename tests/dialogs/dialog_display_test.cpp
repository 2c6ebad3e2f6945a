/*
 * Checks what a dialog item shows for its stored value: formatted text, text restored after an
 * edit, font choice, the mark for a default value, control sizes, hit testing and picture choice.
 * The fixture cases build items with addItem, call one dialog function directly and then read the
 * fake controls or the recorded messages. The plain TEST cases need no sheet, because the
 * functions they call take ordinary arguments. Where a table drives one item, each pass first
 * resets the fields and messages it depends on.
 */
#include "dialogs/dialog_layout.h"
#include "dialogs/dispbm_picture.h"
#include "dialogs/dlg_item_font.h"
#include "dialogs/dlg_item_value.h"
#include "dialogs/edit_control_text.h"
#include "tests/dialogs/dialog_sheet_fixture.h"

namespace {

using DialogDisplayTest = DialogSheetTest;

// In a format, x stands for the item's value, so "x / 2" turns 70 into 35. A format that cannot be
// parsed, such as "x +", falls back to the plain value without a message.
TEST_F(DialogDisplayTest, TheDisplayFormatShowsTheValue) {
    DialogItem& item = addItem(kDlgItemEditVar, "Height", "70");
    struct Case {
        const char* format; // null: none
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, "70"},
        {"x / 2", "35"},
        {"x > 60 ? \"tall\" : \"short\"", "tall"},
        {"x +", "70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "none");
        // Without the reset, a case with no format would inherit the format of the case before it.
        item.displayFormat.reset();
        if (c.format)
            item.displayFormat = c.format;
        messages.clear();
        EXPECT_EQ(getDlgItemDisplayText(sheet, item), c.shown);
        EXPECT_TRUE(messages.messages().empty());
    }
    // The formula gives 140, and a format wrongly applied would give 70, so the two outcomes
    // cannot be mistaken for each other.
    DialogItem& formula = addItem(kDlgItemFormula, "Twice", "Height * 2");
    formula.displayFormat = "x / 2";
    EXPECT_EQ(getDlgItemDisplayText(sheet, formula), "140") << "only edit variables use a format";
}

TEST_F(DialogDisplayTest, EscapePutsTheShownTextBack) {
    DialogItem& item = addItem(kDlgItemEditVar, "Height", "70");
    DialogItem& notes = addItem(kDlgItemEditText, "Notes", "some text");
    item.displayFormat = "x / 2";
    // Both kinds share one refresh path: the edit variable gets its formatted value, 70 / 2 = 35,
    // and the edit text gets its stored text. The refresh must also drop the edited mark set just
    // before it.
    for (DialogItem* edit : {&item, &notes}) {
        markDlgItemChanged(*edit);
        refreshEditControlText(sheet, *edit);
        EXPECT_FALSE(edit->hasFlag(kDlgItemEdited));
        EXPECT_FALSE(controls.shown.at(edit).selectAll);
    }
    EXPECT_EQ(shownText(item), "35");
    EXPECT_EQ(shownText(notes), "some text");
}

TEST_F(DialogDisplayTest, TheFontIndexIsClampedToTheFontList) {
    DialogItem& item = addItem(kDlgItemFormula, "Level", "2");
    // With two fonts the valid results are 0 to 2, so 5 comes down to 2 and -1 goes up to 0.
    dialog().fontList.resize(2);
    struct Case {
        int16_t fontIndex;
        const char* fontExp; // null: none
        int chosen;
        std::vector<std::string> texts;
    };
    // Level is 2, so "Level * 10" gives 20 and is clamped to 2, while "-Level" gives -2 and is
    // clamped to 0. The expression counts only when the index is 0: the last case has a broken
    // expression but index 1, and reports nothing.
    const Case cases[] = {
        {1, nullptr, 1, {}},
        {5, nullptr, 2, {}},
        {-1, nullptr, 0, {}},
        {0, "Level", 2, {}},
        {0, "Level * 10", 2, {}},
        {0, "-Level", 0, {}},
        {0, "Level +", 0, {"Bad font expression: Level +"}},
        {1, "Level +", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontIndex << " " << (c.fontExp ? c.fontExp : ""));
        item.fontIndex = c.fontIndex;
        item.fontExp.reset();
        if (c.fontExp)
            item.fontExp = c.fontExp;
        // No case can yield -7, so the later check proves that the call stored its choice in the
        // item.
        item.effectiveFont = -7;
        messages.clear();
        EXPECT_EQ(chooseDlgItemFontIndex(sheet, dialog(), item), c.chosen);
        EXPECT_EQ(item.effectiveFont, c.chosen);
        EXPECT_EQ(messages.texts(), c.texts);
    }
}

TEST_F(DialogDisplayTest, TheDefaultValueShowsInItsOwnFont) {
    // Only the address is used, as a window handle that is not null.
    static int window;
    dialog().window = &window;
    DialogItem& item = addItem(kDlgItemEditVar, "Name", "\"Bob\"");
    item.defaultText = "\"bob\"";

    // The default is "bob", so "BOB" matching it shows that the comparison ignores case.
    EXPECT_EQ(setDlgItemValue(sheet, item, "\"BOB\"", false, false, nullptr), 1);
    EXPECT_TRUE(controls.defaultFonts.at(&item));
    EXPECT_TRUE(item.hasFlag(kDlgItemShowsDefaultFont));

    // With the map emptied, an entry could only come from a new call. The item's flag already says
    // the default font is shown, so the control is not told again.
    controls.defaultFonts.clear();
    EXPECT_EQ(setDlgItemValue(sheet, item, "\"bob\"", false, false, nullptr), 1);
    EXPECT_TRUE(controls.defaultFonts.empty()) << "already shown";

    EXPECT_EQ(setDlgItemValue(sheet, item, "\"Al\"", false, false, nullptr), 1);
    EXPECT_FALSE(controls.defaultFonts.at(&item));
    EXPECT_FALSE(item.hasFlag(kDlgItemShowsDefaultFont));
}

TEST(DialogLayoutTest, ControlShapesFollowTheFont) {
    // For a font height of 16 the limit lies at 40, which still counts as multi-line, while 39
    // does not.
    EXPECT_TRUE(editControlIsMultiLine(40, 16));
    EXPECT_FALSE(editControlIsMultiLine(39, 16));
    // A list lower than its minimum is raised, here from 10 to 25, and a taller one keeps its
    // height.
    EXPECT_EQ(listControlHeight(10, 16), 25);
    EXPECT_EQ(listControlHeight(80, 16), 80);
    for (int32_t kind : {kDlgItemList, kDlgItemCheckbox, kDlgItemEditText, kDlgItemEditVar,
                         kDlgItemComboBox, kDlgItemButton})
        EXPECT_TRUE(isInputDlgItemKind(kind)) << kind;
    for (int32_t kind :
         {kDlgItemFormula, kDlgItemText, kDlgItemGroupBox, kDlgItemPicture, kDlgItemDispBm})
        EXPECT_FALSE(isInputDlgItemKind(kind)) << kind;
}

TEST_F(DialogDisplayTest, TheTopmostItemUnderAPointIsTheLastInTheChain) {
    DialogItem& group = addItem(kDlgItemGroupBox, "Group", "0");
    DialogItem& inner = addItem(kDlgItemEditVar, "Inner", "0");
    // The inner item lies wholly within the group, so a point in both tells which one wins. Chain
    // order decides, and the inner item was added last.
    group.x = 0, group.y = 0, group.width = 100, group.height = 100;
    inner.x = 10, inner.y = 10, inner.width = 20, inner.height = 20;

    int index = -1;
    EXPECT_EQ(dlgItemFromPoint(dialog(), 15, 15, &index), &inner);
    EXPECT_EQ(index, 1);
    // The inner item spans x from 10 up to but not including 30, so the point falls through to the
    // group.
    EXPECT_EQ(dlgItemFromPoint(dialog(), 30, 15, &index), &group) << "right edge is outside";
    EXPECT_EQ(index, 0);
    // The index pointer may be null when the caller needs only the item.
    EXPECT_EQ(dlgItemFromPoint(dialog(), 100, 5, nullptr), nullptr);
}

TEST(DispBmPictureTest, TheValueChoosesAPictureWithinTheList) {
    // Values count from 1 while indexes count from 0. Numbers outside the list are clamped to its
    // ends, 2.9 is cut to 2 and gives index 1, and INT32_MIN must not overflow when shifted by
    // one. A string chooses no picture.
    const std::pair<ExprValue, int> cases[] = {
        {ExprValue(1), 0},         {ExprValue(3), 2},         {ExprValue(0), 0},
        {ExprValue(-5), 0},        {ExprValue(9), 2},         {ExprValue(2.9), 1},
        {ExprValue(INT32_MIN), 0}, {ExprValue(INT32_MAX), 2}, {ExprValue("a.bmp"), -1},
    };
    for (const auto& [value, index] : cases)
        EXPECT_EQ(dispBmPictureIndex(value, 3), index);
    EXPECT_EQ(dispBmPictureIndex(ExprValue(1), 0), -1);
}

TEST(DispBmPictureTest, NamesDropTheSourceDirectory) {
    const char* source = "C:\\Vell\\Data";
    // The prefix matches whatever its case and slashes, but only up to a whole directory name, so
    // DataX keeps its full path. A trailing separator on the source makes no difference.
    EXPECT_EQ(normaliseDispBmPictureName("c:/vell/data/pics/a.bmp", source), "pics\\a.bmp");
    EXPECT_EQ(normaliseDispBmPictureName("C:\\Vell\\DataX\\a.bmp", source),
              "C:\\Vell\\DataX\\a.bmp");
    EXPECT_EQ(normaliseDispBmPictureName("pics/a.bmp", source), "pics\\a.bmp");
    EXPECT_EQ(normaliseDispBmPictureName("C:\\Vell\\Data\\a.bmp", "C:\\Vell\\Data\\"), "a.bmp");
}

} // namespace
