/*
 * Checks how a format string becomes the text of a list line and the columns that cut it up, and
 * how the format itself is chosen. A directive such as %-5rc gives a position in characters, an
 * alignment and a field code, while a caret code adds a field to the current column. The text
 * grows in format order but the columns are sorted by position, so a column finds its part through
 * start and length. The choice tests compare format strings, and a few feed the chosen one back
 * into the formatter to check the line it yields.
 */
#include "expr/arrays_functions.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/support/message_recorder.h"
#include "valuation/line_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Positions in a format are multiplied by this width, so the expected pixel values below follow
// from it and from the edges 100 and 500.
constexpr int kCharWidth = 6;
const LineRect kRect{100, 0, 500, 16};

class LineFormatTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        list = &sheet.lists[0];
        list->sheet = &sheet;
        sheet.listCount = 1;
        list->firstItem = std::make_unique<ItemRecord>();
        item = list->firstItem.get();
        item->sheet = &sheet;
        item->list = list;
        item->name = "Longsword";
        // Cost and total cost differ on purpose, so a test can tell which of them a field code
        // shows.
        item->cost = 3;
        item->totalCost = 12.5;
    }

    static OptionRecord& addOption(ItemRecord& owner, int kind, const char* name,
                                   const char* value) {
        // Walks the owning links to the first empty one, so options keep the order in which they
        // were added. The returned reference lets the caller fill in further fields and stays
        // valid as more options are appended, since each record has its own allocation.
        std::unique_ptr<OptionRecord>* slot = &owner.editExtras().options;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<OptionRecord>();
        (*slot)->kind = kind;
        (*slot)->name = name;
        (*slot)->value = value;
        return **slot;
    }

    std::string lineText(std::string_view format, ItemRecord* of, bool displayName = false) {
        std::string text;
        // Also fills the fixture's columns, so a test must call this before it looks at them or
        // calls columnTexts.
        formatListLine(&sheet, nullptr, of, columns, format, text, kRect, kCharWidth, displayName);
        return text;
    }

    // The text of each column, in column order.
    std::vector<std::string> columnTexts(const std::string& text) const {
        std::vector<std::string> texts;
        for (const LineColumn& column : columns)
            texts.push_back(text.substr(column.start, column.length));
        return texts;
    }

    CharacterSheet sheet;
    SheetListRecord* list = nullptr;
    ItemRecord* item = nullptr;
    std::vector<LineColumn> columns;
    MessageRecorder messages;
};

TEST_F(LineFormatTest, FieldCodesShowTheItemsFields) {
    item->editExtras().defaultText = "2";
    item->levelText = "3+1";
    item->costFormula = "v*2";
    item->editExtras().className = "Weapon";
    // Entries are separated by semicolons, and one that starts with an asterisk is left out of the
    // shown list. The category of an option is added at the end, which gives "Melee, Blade,
    // Heavy".
    item->category = "Melee;*Hidden;Blade";
    item->value = ExprValue(int32_t{4});
    addOption(*item, kOptionText, "Grip", "Two-handed").category = "Heavy";
    // The 2 after the colon picks the second entry, Heavy; it is not matched against the numbers
    // behind the commas.
    addOption(*item, kOptionMult, "Quality", "?:2;Light,1;Heavy,3");
    addOption(*item, kOptionText, "Maker", "Dwarf").alias = "Smith";
    struct Case {
        const char* format;
        const char* expected;
    };
    // Options are found by name or alias without regard to case, in either kind of quotes. A
    // missing option shows two question marks and an expression that does not parse shows three,
    // while an unknown field code adds nothing.
    const Case cases[] = {
        {"%0lb", "3"},
        {"%0lc", "12.5"},
        {"%0ld", "2"},
        {"%0le", "3+1"},
        {"%0lf", "v*2"},
        {"%0ll", "Weapon"},
        {"%0ln", "Longsword"},
        {"%0lp", ""}, // a top-level item records its list
        {"%0lt", "Melee, Blade, Heavy"},
        {"%0lv", "4"},
        {"%0lo'grip'", "Two-handed"},
        {"%0lo'SMITH'", "Dwarf"},
        {"%0lo\"Quality\"", "Heavy"}, // a choice shows its label only
        {"%0lo'Missing'", "??"},
        {"%0lx'2*3+1'", "7"},
        {"%0lx'2*'", "???"},
        {"a%0l!b", "ab"},
        {"a%0lzb", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineText(c.format, item), c.expected) << c.format;
}

TEST_F(LineFormatTest, PrefixNameShowsOnlyInsideSublistsAndDisplayNameUsesTheAlias) {
    // The child is given no list, unlike the fixture's item, and so the prefix name appears for
    // it.
    ItemRecord child;
    child.name = "Dagger of Ice";
    child.editExtras().sourceName = "Dagger";
    child.editExtras().alias = "Knife";
    EXPECT_EQ(lineText("%0lp", &child), "Dagger of Ice");
    EXPECT_EQ(lineText("%0ln", &child), "Dagger of Ice");
    // The alias replaces just the part of the name that matches the source name: "Dagger" becomes
    // "Knife" and " of Ice" stays. Without a source name the alias stands for the whole name.
    EXPECT_EQ(lineText("%0ln", &child, true), "Knife of Ice");
    child.editExtras().sourceName.reset();
    EXPECT_EQ(lineText("%0ln", &child, true), "Knife");
}

TEST_F(LineFormatTest, DoubledMarkersShowOnceAndCaretAppendsToTheColumn) {
    EXPECT_EQ(lineText("%0ln 100%% ^^ ^c", item), "Longsword 100% ^ 12.5");
    EXPECT_EQ(columns.size(), 1u);
}

TEST_F(LineFormatTest, ColumnsOfNameValueAndCostAreSortedAndBounded) {
    item->value = ExprValue(int32_t{7});
    std::string text = lineText("%0ln%-5rc%-10rv", item);
    // A negative position counts back from the right edge less 4 pixels: 500 - 30 - 4 = 466 for
    // the cost and 500 - 60 - 4 = 436 for the value.
    int costX = kRect.right - 5 * kCharWidth - 4;
    int valueX = kRect.right - 10 * kCharWidth - 4;
    ASSERT_EQ(columns.size(), 3u);
    // Each column ends one character before the next begins, and the last ends 4 pixels short of
    // the edge. The text is "Longsword12.57" because the cost comes first in the format, so the
    // value column lies in the middle on screen but starts at offset 13, after the cost at 9.
    EXPECT_EQ(columns[0], (LineColumn{kRect.left, valueX - kCharWidth, kLineAlignLeft, 0, 9}));
    EXPECT_EQ(columns[1], (LineColumn{valueX, costX - kCharWidth, kLineAlignRight, 13, 1}));
    EXPECT_EQ(columns[2], (LineColumn{costX, kRect.right - 4, kLineAlignRight, 9, 4}));
    EXPECT_EQ(columnTexts(text), (std::vector<std::string>{"Longsword", "7", "12.5"}));
}

TEST_F(LineFormatTest, ValueWithALookupArrayShowsItsLabelOrDashes) {
    // The array alternates labels and values, so 2 finds "Two hands". A value that is not in it,
    // such as 5, shows dashes and raises no message.
    defineArray(*sheet.symbols, "grips[]", "\"One hand\",1,\"Two hands\",2");
    item->editExtras().lookupArray = "grips";
    item->value = ExprValue(int32_t{2});
    EXPECT_EQ(lineText("%0lv", item), "Two hands");
    item->value = ExprValue(int32_t{5});
    EXPECT_EQ(lineText("%0lv", item), "--");
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(LineFormatTest, TextBeforeTheFirstColumnStartsAtTheSurfaceEdge) {
    std::string text = lineText("Item: %20cn", item);
    ASSERT_EQ(columns.size(), 2u);
    // Text ahead of the first directive gets a column of its own at 0, not at the rectangle's left
    // edge of 100. The name then starts at 100 + 20*6 = 220.
    EXPECT_EQ(columns[0].x, 0);
    EXPECT_EQ(columns[1],
              (LineColumn{kRect.left + 20 * kCharWidth, kRect.right - 4, kLineAlignCentre, 6, 9}));
    EXPECT_EQ(columnTexts(text), (std::vector<std::string>{"Item: ", "Longsword"}));
}

TEST_F(LineFormatTest, ADirectiveBeforeAnyTextRedefinesTheFirstColumn) {
    // The first directive produced no text, so the second one takes over its column instead of
    // opening another, and the position becomes 100 + 10*6 = 160.
    lineText("%5re%10ln", item); // no level text: nothing before the name
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].x, kRect.left + 10 * kCharWidth);
    EXPECT_EQ(columns[0].align, kLineAlignLeft);
}

TEST_F(LineFormatTest, AHeaderLineWithoutAnItemShowsOnlyItsLiterals) {
    // The exclamation mark is a code that shows no field, which leaves the literal behind it as
    // the column's label. Value precedes Cost in the result because position -10 lies left of -5.
    std::string text = lineText("%0l!Name%-5r!Cost%-10r!Value", nullptr);
    EXPECT_EQ(columnTexts(text), (std::vector<std::string>{"Name", "Value", "Cost"}));
}

TEST_F(LineFormatTest, ColumnsBeyondTenJoinTheLast) {
    std::string format;
    // Twelve directives at positions 0, 3, 6 and so on: the first nine letters get a column each,
    // and the tenth column takes j, k and l together and runs to the right end.
    for (int i = 0; i < 12; ++i)
        format += "%" + std::to_string(i * 3) + "l!" + std::string(1, static_cast<char>('a' + i));
    std::string text = lineText(format, item);
    ASSERT_EQ(columns.size(), kMaxLineColumns);
    EXPECT_EQ(text, "abcdefghijkl");
    EXPECT_EQ(columnTexts(text).back(), "jkl");
    EXPECT_EQ(columns.back().right, kRect.right - 4);
}

TEST_F(LineFormatTest, LineTextIsCutAtItsLimit) {
    // The name alone fills the whole limit, so nothing is left for the cost. Its column still
    // exists with length 0, and start plus length must stay within the text or cutting it out
    // would go past the end.
    item->name = std::string(1500, 'n');
    std::string text = lineText("%0ln%-5rc^n", item);
    EXPECT_EQ(text.size(), kMaxLineText);
    ASSERT_EQ(columns.size(), 2u);
    for (const LineColumn& column : columns)
        EXPECT_LE(column.start + column.length, static_cast<int>(kMaxLineText));
    EXPECT_EQ(columns[0].length, static_cast<int>(kMaxLineText));
    EXPECT_EQ(columns[1].length, 0);
}

TEST_F(LineFormatTest, AlternateFormatsReachTheLine) {
    list->altFormats.push_back({"Short", "$!%-5rc", ""});
    // Alternate formats are numbered from 1; 0 means none is chosen.
    list->altFormat = 1;
    std::string text = lineText(chooseLineFormat(*item, false), item);
    EXPECT_EQ(columnTexts(text), (std::vector<std::string>{"Longsword", "12.5"}));
}

class LineFormatChoiceTest : public LineFormatTest {
  protected:
    // A child of a sublist at the top of the list.
    ItemRecord& addChild() {
        // The child gets a parent but no list of its own, so a format that comes from the list
        // must be found by going up through the parent. A second call would replace the first
        // child.
        item->kind = kItemKindSublist;
        item->firstChild = std::make_unique<ItemRecord>();
        item->firstChild->parent = item;
        item->firstChild->name = "Arrow";
        return *item->firstChild;
    }
};

TEST_F(LineFormatChoiceTest, SelectionDisplayUsesTheShortFormatOrADefault) {
    EXPECT_EQ(chooseLineFormat(*item, true), "%0ln%-5rc");
    item->kind = kItemKindSublist;
    EXPECT_EQ(chooseLineFormat(*item, true), "%0ln");
    // The item's short format wins over the format of its list, which is set here to show that it
    // is passed over.
    item->editExtras().shortFormat = "%0ln!";
    list->format = "%0lc";
    EXPECT_EQ(chooseLineFormat(*item, true), "%0ln!");
}

TEST_F(LineFormatChoiceTest, OwnFormatThenListFormatThenDefaults) {
    EXPECT_EQ(chooseLineFormat(*item, false), "%0ln%-5rc");
    // A cost formula adds the value column to the default format.
    item->costFormula = "v*2";
    EXPECT_EQ(chooseLineFormat(*item, false), "%0ln%-5rc%-10rv");
    list->format = "%0ll";
    EXPECT_EQ(chooseLineFormat(*item, false), "%0ll");
    EXPECT_EQ(chooseLineFormat(addChild(), false), "%0ll"); // the list of its top-level ancestor
    // Set last, to show that the item's own format outranks the list format that is still in
    // place.
    item->editExtras().format = "%0le";
    EXPECT_EQ(chooseLineFormat(*item, false), "%0le");
}

// A data sheet's item belongs to no list and has no cost or value worked
// out: its level and cost formula show instead.
TEST_F(LineFormatChoiceTest, AnItemOfNoListShowsItsLevelAndCostFormula) {
    item->list = nullptr;
    EXPECT_EQ(chooseLineFormat(*item, false), "%0ln%-5rc");
    item->costFormula = "x*2";
    item->levelText = "1";
    const std::string format = chooseLineFormat(*item, false);
    EXPECT_EQ(format, "%0ln%-5re%-10rf");
    EXPECT_EQ(lineText(format, item), "Longsword1x*2");
}

TEST_F(LineFormatChoiceTest, ChosenAlternateFormatReplacesTheFormat) {
    item->editExtras().format = "%0le";
    list->altFormats.push_back({"Wide", "$!%-5rc", "Header"});
    list->altFormats.push_back({"Bare", "%0ln", ""});
    ItemRecord& child = addChild();
    struct Case {
        int chosen;
        // The item's own alternate formats. One with the chosen format's name, compared without
        // case, replaces it entirely; one with an empty name only fills its "$!" mark.
        AltFormatList own;
        const char* expected;
    };
    // A chosen format displaces the item's "%0le", but a number beyond the two formats leaves it
    // in force. The "$!" in "Wide" becomes "^n" unless the item has an unnamed format. In the last
    // row the item's "Wide" has no effect, because "Bare" is the one chosen.
    const Case cases[] = {
        {0, {}, "%0le"},
        {3, {}, "%0le"}, // beyond the formats
        {1, {}, "^n%-5rc"},
        {1, {{"", "^l^c", ""}}, "^l^c%-5rc"},
        {1, {{"wIDE", "%0lt", ""}}, "%0lt"},
        {2, {{"Wide", "%0lt", ""}}, "%0ln"},
    };
    for (const Case& c : cases) {
        list->altFormat = c.chosen;
        item->editExtras().altFormats = c.own;
        EXPECT_EQ(chooseLineFormat(*item, false), c.expected) << c.chosen;
    }
    list->altFormat = 1;
    // The last case left an own "Wide" behind; clearing it lets the child's result rest on the
    // list's format alone.
    item->editExtras().altFormats.clear();
    EXPECT_EQ(chooseLineFormat(child, false), "^n%-5rc");
}

} // namespace

TEST(ListHeaderFormatTest, ChosenAlternateHeaderThenTheListsOwn) {
    SheetListRecord list;
    list.header = "Name%-5r!Cost";
    list.altFormats = {{"Short", "%0ln", "Short name"}, {"Long", "%0ln%-5rc", ""}};
    // The result is numbered like altFormat, so it can be stored there directly, and 0 stands for
    // both an unknown and an empty name.
    EXPECT_EQ(findAltFormatIndex(list.altFormats, "LONG"), 2);
    EXPECT_EQ(findAltFormatIndex(list.altFormats, "Wide"), 0);
    EXPECT_EQ(findAltFormatIndex(list.altFormats, ""), 0);
    EXPECT_EQ(listHeaderFormat(list), "Name%-5r!Cost");
    list.altFormat = 1;
    EXPECT_EQ(listHeaderFormat(list), "Short name");
    list.altFormat = 2;
    // An empty header on a chosen format counts as its header and does not fall back to the list's
    // own.
    EXPECT_EQ(listHeaderFormat(list), "");
    list.altFormat = 3; // beyond the formats: the list's own
    EXPECT_EQ(listHeaderFormat(list), "Name%-5r!Cost");
}
