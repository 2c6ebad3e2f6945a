// The sheet copy engine: Tamsin's sheet carried into a fresh sheet read from
// the same layout, and the rules for lists, items, options and fields.

#include "expr/symbol_table.h"
#include "itemtree/item_tree_walk.h"
#include "scripts/script_state.h"
#include "scripts/sheet_copy.h"
#include "sheet/dialog_fields.h"
#include "sheet/picture_record.h"
#include "tests/items/auto_item_sheet.h"
#include "tests/scripts/script_results.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

// Carries one character sheet into another and compares the two. The base fixture supplies the old
// sheet, `sheet`, and SetUp reads a second one, `fresh`, from the sample file and strips it of
// items and field values. A test then runs copyAll or a single copy step and reads the result back
// as lines of text, through contents or optionValues, or as single members. The marks of what has
// been converted live in scriptRunState(), outside both sheets, so they are cleared before each
// test. What the copy reports is collected in `messages` and is often compared as a whole list.
class SheetCopyTest : public AutoItemSheetTest {
  protected:
    void SetUp() override {
        AutoItemSheetTest::SetUp();
        // These marks are not members of the fixture, so a new fixture object does not reset them.
        // Left over from an earlier test, they would count as work already done.
        scriptRunState().convertedItems.clear();
        scriptRunState().convertedOptions.clear();
        // A failed assertion in here leaves only the helper, but googletest then skips the test
        // body and still runs TearDown.
        readBlankCopyOfSample();
    }
    void TearDown() override {
        // Released before the base fixture goes down, the reverse of the order in SetUp.
        freeCharacterSheetData(fresh);
        AutoItemSheetTest::TearDown();
    }

    // Tamsin's layout with no items, no choices and no script variables:
    // what a template of her sheet holds.
    void readBlankCopyOfSample() {
        MemoryFileTarget file(readSampleFile("tamsin.chr"));
        fresh.title = fresh.path = "tamsin.chr";
        KeywordFileContext context;
        context.file = &file;
        ASSERT_TRUE(readCharacterSheetFile(fresh, context));
        // Items go through the normal deletion call, so the sheet does its own bookkeeping for
        // each one removed.
        forEachSheetList(fresh, [&](SheetListRecord& each) { emptyList(fresh, each); });
        // Deleting items does not reach the dialog fields, so their values are reset by hand. Only
        // edit fields lose their text. The other kinds keep what the file gave them, and
        // contents() prints that too.
        for (SheetDialogRecord& dialog : fresh.dialogs)
            for (DialogItem* field = dialog.firstItem.get(); field; field = field->next.get()) {
                field->checkState = 0;
                field->selectedEntry = 0;
                field->picture = PictureRecord();
                if (field->kind == kDlgItemEditText)
                    field->text = std::string();
            }
        // With the marks gone here, a define found marked in the fresh sheet after a copy must
        // have got its mark from the copy.
        for (DataSheetDefine& define : fresh.defines)
            define.scriptAdded = false;
        // Starting from zero lets the tests see the number that the copy brings.
        fresh.autoId = 0;
        // Anything reported while reading and emptying would spoil the tests that compare the
        // whole list of messages.
        messages.clear();
    }

    static void emptyList(CharacterSheet& which, SheetListRecord& list) {
        // The head is deleted each time until none is left, so an empty list is fine. The
        // assertion also ends the loop: a deletion that fails returns from here instead of trying
        // the same item forever.
        while (list.firstItem)
            ASSERT_TRUE(deleteListItem(which, &list, *list.firstItem, nullptr, false, false));
    }

    int copyAll() {
        // Each step runs only if the one before it returned nonzero. The result is 1 when all four
        // did and 0 otherwise.
        return copySheetInfo(fresh, sheet) && copyScriptVariables(fresh, sheet) &&
               copySheetDialogs(fresh, sheet) && copySheetListItems(fresh, sheet);
    }

    // What a user would miss if it did not arrive: every item with its
    // level, value, cost, notes and options; every field's value.
    static Lines contents(CharacterSheet& which) {
        Lines lines;
        forEachSheetList(which, [&](SheetListRecord& each) {
            lines.push_back("list " + each.name);
            walkItemTree(each.firstItem.get(), [&](ItemRecord& item) {
                std::ostringstream line;
                // Two spaces for each level of depth, so an item at depth 2 starts with four. An
                // item that arrives under the wrong parent level therefore shows up as a different
                // line.
                line << std::string(static_cast<std::size_t>(item.depth) * 2, ' ')
                     << textOrEmpty(item.name) << " level=" << textOrEmpty(item.levelText)
                     << " cost=" << item.cost << " total=" << item.totalCost
                     << " notes=" << textOrEmpty(item.notes) << " id=" << item.extras().autoId;
                // The options are printed in chain order, so a changed order counts as a
                // difference.
                for (const OptionRecord* option = item.extras().options.get(); option;
                     option = option->next.get())
                    line << " [" << textOrEmpty(option->name) << "=" << textOrEmpty(option->value)
                         << " alias=" << textOrEmpty(option->alias) << "]";
                lines.push_back(line.str());
                return WalkStep::kOn;
            });
        });
        // A picture adds only its byte count to the line. FieldsCopyByKind compares the bytes
        // themselves.
        for (SheetDialogRecord& dialog : which.dialogs)
            for (DialogItem* field = dialog.firstItem.get(); field; field = field->next.get())
                lines.push_back(textOrEmpty(field->name) + " " + textOrEmpty(field->text) + " " +
                                std::to_string(field->checkState) + " " +
                                std::to_string(field->selectedEntry) + " " +
                                std::to_string(field->picture.bytes.size()));
        return lines;
    }

    std::string variable(CharacterSheet& which, const char* name) {
        return scriptVariableText(which.symbols.get(), name);
    }

    // An item of the fresh sheet's Skills list made from scratch.
    ItemRecord& freshSkill(const char* name) {
        auto item = std::make_unique<ItemRecord>();
        item->name = name;
        // A generic item is copied with its own data instead of being fetched from a master, so
        // items made up here need no entry in a data sheet.
        item->flags |= kItemGeneric;
        // The address is taken first because addItemToList receives the owning pointer itself and
        // may empty it. The returned reference is good until the list is emptied.
        ItemRecord* added = item.get();
        EXPECT_EQ(addItemToList(fresh, findListByName(&fresh, "Skills"), nullptr, item, nullptr,
                                nullptr, false),
                  1);
        return *added;
    }

    static void addOption(ItemRecord& item, int kind, const char* name, const char* value,
                          uint32_t flags = 0) {
        // The slot points at the owning pointer to fill, first the head and then each next, so an
        // empty chain and a filled one are handled alike. Adding at the end keeps the order given,
        // which matters because options of the same name are paired by their order.
        std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<OptionRecord>();
        (*slot)->kind = kind;
        (*slot)->name = name;
        (*slot)->value = value;
        (*slot)->optionFlags = flags;
    }

    static Lines optionValues(const ItemRecord& item) {
        Lines values;
        for (const OptionRecord* option = item.extras().options.get(); option;
             option = option->next.get())
            values.push_back(textOrEmpty(option->name) + "=" + textOrEmpty(option->value));
        return values;
    }

    CharacterSheet fresh;
};

TEST_F(SheetCopyTest, EveryItemValueNoteAndFieldArrives) {
    // The variable is added to the old sheet's defines alone. Finding its value among the fresh
    // sheet's symbols shows that the copy made a symbol from the define.
    DataSheetDefine omens;
    omens.kind = kSymbolVariable;
    omens.name = "omens";
    omens.text = "4";
    omens.scriptAdded = true;
    sheet.defines.push_back(omens);
    ASSERT_EQ(copyAll(), 1) << (messages.texts().empty() ? "" : messages.texts()[0]);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(contents(fresh), contents(sheet));
    EXPECT_EQ(variable(fresh, "omens"), "4");
    EXPECT_TRUE(std::any_of(fresh.defines.begin(), fresh.defines.end(), [](const auto& each) {
        return each.name == "speed" && each.scriptAdded;
    }));
    // The blank copy started at 0, so the 3 was brought by the copy.
    EXPECT_EQ(fresh.autoId, 3);
    EXPECT_EQ(list("Skills").total, findListByName(&fresh, "Skills")->total);
    // These three counts depend on their order. The first finds nothing unconverted, the second,
    // with true, still returns 0 but drops the marks, and the third then finds 9 items without
    // one.
    EXPECT_EQ(countUnconvertedItems(sheet, false), 0);
    // Only the marks: the old sheet is left as it was.
    EXPECT_EQ(countUnconvertedItems(sheet, true), 0);
    EXPECT_EQ(countUnconvertedItems(sheet, false), 9);
}

TEST_F(SheetCopyTest, ItemsOfAListTheNewSheetLacksGoToItsFirstList) {
    // Renaming the destination list makes the lookup by name fail while the old sheet still has
    // its Skills.
    findListByName(&fresh, "Skills")->name = "Talents";
    ASSERT_EQ(copySheetListItems(fresh, sheet), 1);
    EXPECT_EQ(messages.texts(),
              Lines{"Can't find list named Skills in new character sheet.\r\nAdding items to "
                    "Attributes instead."});
    EXPECT_NE(findItemByName(fresh.lists[0].firstItem.get(), "Juggling", true), nullptr);

    messages.clear();
    // Only the count is set to zero and the lists themselves are left alone. The copy must then
    // report the problem and return 0 instead of falling back to the first list.
    fresh.listCount = 0;
    EXPECT_EQ(copySheetListItems(fresh, sheet), 0);
    EXPECT_EQ(messages.texts(), Lines{"No lists in destination character sheet."});
}

TEST_F(SheetCopyTest, ATemplateItemOfTheSameNameGivesWayToTheOldOne) {
    // Level 9 differs from the old sheet's 1, so the level found afterwards tells which Juggling
    // survived.
    freshSkill("Juggling").levelText = "9";
    freshSkill("Fishing");
    ASSERT_EQ(copySheetListItems(fresh, sheet), 1);
    const Lines names = namesOf(findListByName(&fresh, "Skills")->firstItem.get());
    // Fishing has no namesake and stays in front. The template's Juggling is gone from its place
    // before Fishing, and the old one comes last, in the old sheet's order. The brackets enclose
    // the children of Lore.
    EXPECT_EQ(names, (Lines{"Fishing", "Swordplay", "Lore", "[", "Herbcraft", "Starlore", "]",
                            "Juggling"}));
    EXPECT_EQ(textOrEmpty(item(*findListByName(&fresh, "Skills"), "Juggling")->levelText), "1");
}

TEST_F(SheetCopyTest, ItemsComeFromTheirMastersExceptGenericOnes) {
    // The data sheet's Swordplay differs; the sheet's is generic.
    ItemRecord& swordplay = *item(list("Skills"), "Swordplay");
    ASSERT_TRUE(swordplay.hasFlag(kItemGeneric));
    // The note marks this very item. It would be lost if the copy took Swordplay from the data
    // sheet.
    swordplay.notes = "own";
    ItemRecord& juggling = *item(list("Skills"), "Juggling");
    juggling.editExtras().autoId = 40;
    ASSERT_EQ(copySheetListItems(fresh, sheet), 1);
    SheetListRecord& skills = *findListByName(&fresh, "Skills");
    EXPECT_EQ(textOrEmpty(item(skills, "Swordplay")->notes), "own");
    // The fresh sheet's counter ends one above the copied id: 40 gives 41, so the next id handed
    // out does not repeat it.
    EXPECT_EQ(fresh.autoId, 41);
}

TEST_F(SheetCopyTest, AnItemWhoseValueCarriesABonusKeepsTheValueItShows) {
    ItemRecord& might = *item(list("Attributes"), "Might");
    ASSERT_NE(might.valueVariable, nullptr);
    might.valueVariable->bonus = 2;
    might.valueVariable->flags |= kSymbolHasBonus;
    // The value is set directly, without evaluating the item again. The copy must write this 14
    // into the level text, where it appears with six decimals.
    might.value = ExprValue(int32_t{14});
    ASSERT_EQ(copySheetListItems(fresh, sheet), 1);
    EXPECT_EQ(textOrEmpty(item(*findListByName(&fresh, "Attributes"), "Might")->levelText),
              "14.000000");
}

struct OptionCase {
    const char* title;
    // Each tuple holds kind, name, value and flags, in the order of addOption's parameters.
    std::vector<std::tuple<int, const char*, const char*, uint32_t>> oldOptions;
    std::vector<std::tuple<int, const char*, const char*, uint32_t>> newOptions;
    Lines expected;
};

TEST_F(SheetCopyTest, OptionsMatchByNameOrdinalAndValue) {
    // In these values the number after "?:" is the choice made, and the one after "?+" is the
    // state of a toggle. In the first case the old choices are 1, 2, 1 and the new item has 2, 1.
    // The first two old options overwrite them in order, giving 1, 2, and the third finds no
    // partner and is appended as 1. In the second case "blue" is neither empty nor equal to "red",
    // so the empty Note after it takes the text.
    const OptionCase cases[] = {
        {"same-named options go in order, a third is appended",
         {{kOptionMult, "Rank", "?:1;A,1;B,2", 0},
          {kOptionMult, "Rank", "?:2;A,1;B,2", 0},
          {kOptionMult, "Rank", "?:1;A,1;B,2", 0}},
         {{kOptionMult, "Rank", "?:2;A,1;B,2", 0}, {kOptionMult, "Rank", "?:1;A,1;B,2", 0}},
         {"Rank=?:1;A,1;B,2", "Rank=?:2;A,1;B,2", "Rank=?:1;A,1;B,2"}},
        {"a text fills the empty one of its name",
         {{kOptionText, "Note", "red", 0}},
         {{kOptionText, "Note", "blue", 0}, {kOptionText, "Note", "", 0}},
         {"Note=blue", "Note=red"}},
        {"a text equal to one of the new item's stays",
         {{kOptionText, "Note", "red", 0}},
         {{kOptionText, "Note", "red", 0}},
         {"Note=red"}},
        {"a first choice turns a toggle off",
         {{kOptionMult, "Lit", "?:1;No,1;Yes,2", 0}},
         {{kOptionMult, "Lit", "?+1;", 0}},
         {"Lit=?+0;"}},
        {"any other choice turns it on",
         {{kOptionMult, "Lit", "?:2;No,1;Yes,2", 0}},
         {{kOptionMult, "Lit", "?+0;", 0}},
         {"Lit=?+1;"}},
        {"keepold keeps the old value over the template's",
         {{kOptionMult, "Fee", "3", kOptionKeepOld}},
         {{kOptionMult, "Fee", "5", 0}},
         {"Fee=3"}},
        {"other plain values stay as the template has them",
         {{kOptionMult, "Fee", "3", 0}},
         {{kOptionMult, "Fee", "5", 0}},
         {"Fee=5"}},
        {"an auxiliary cost takes the old value",
         {{kOptionAuxCost, "Fee", "3", 0}},
         {{kOptionAuxCost, "Fee", "5", 0}},
         {"Fee=3"}},
    };
    for (const OptionCase& each : cases) {
        // Both items live in the fresh sheet, which is therefore passed to copyOption as old and
        // new sheet alike.
        ItemRecord& oldItem = freshSkill("Old");
        ItemRecord& newItem = freshSkill("New");
        for (const auto& [kind, name, value, flags] : each.oldOptions)
            addOption(oldItem, kind, name, value, flags);
        for (const auto& [kind, name, value, flags] : each.newOptions)
            addOption(newItem, kind, name, value, flags);
        // One call for each old option, in chain order, since the pairing of same-named options
        // builds on the calls before it.
        for (const OptionRecord* option = oldItem.extras().options.get(); option;
             option = option->next.get())
            ASSERT_EQ(copyOption(fresh, fresh, oldItem, newItem, *option, false), 1) << each.title;
        EXPECT_EQ(optionValues(newItem), each.expected) << each.title;
        EXPECT_TRUE(messages.texts().empty()) << each.title;
        // This deletes both items, so oldItem and newItem must not be used below. The next case
        // makes its own pair under the same names.
        emptyList(fresh, *findListByName(&fresh, "Skills"));
        // The marks of this case must not influence how the next case pairs its options.
        scriptRunState().convertedOptions.clear();
    }
}

TEST_F(SheetCopyTest, FieldsCopyByKind) {
    SheetDialogRecord& portrait = *findDialogByName(fresh, "Portrait");
    SheetDialogRecord& old = *findDialogByName(sheet, "Portrait");
    const struct {
        const char* field;
        std::string expected;
    } cases[] = {{"sworn", "1"}, {"player", "Mara Voss"}, {"homeland", "2"}};
    // The bytes are arbitrary and are only compared, so they need not form a real picture.
    DialogItem& oldPicture = *findDialogField(old, "tamsin.png");
    oldPicture.picture.type = kPicturePng;
    oldPicture.picture.bytes = {1, 2, 3};
    ASSERT_EQ(copySheetDialogs(fresh, sheet), 1);
    for (const auto& each : cases) {
        // A check state and a chosen entry come back as values that are not text, so each is
        // formatted first and one table can serve all three kinds.
        const std::optional<ExprValue> value = getDialogFieldValue(fresh, "Portrait", each.field);
        ASSERT_TRUE(value) << each.field;
        std::string text;
        formatValueToString(*value, text);
        EXPECT_EQ(text, each.expected) << each.field;
    }
    EXPECT_EQ(findDialogField(portrait, "tamsin.png")->picture.bytes,
              (std::vector<unsigned char>{1, 2, 3}));

    // A field whose kind changed is reported and passed over.
    findDialogField(portrait, "player")->kind = kDlgItemCheckbox;
    messages.clear();
    // The old sheet comes first here, while copySheetDialogs takes the new one first. The result
    // is still 1: a field of another kind is reported but does not make the copy fail.
    EXPECT_EQ(copyDialogFields(sheet, fresh, old, "Portrait"), 1);
    EXPECT_EQ(messages.texts(),
              Lines{"Old and new character sheets are not compatible: the type of 'player' in "
                    "dialog 'Portrait' is different."});
}

TEST_F(SheetCopyTest, PlacementMovesOnlyBetweenSheetsOfOneGameSystem) {
    SheetListRecord& skills = *findListByName(&fresh, "Skills");
    // The 1 is a marker that must survive the first call, where the game systems differ.
    skills.x = 1;
    fresh.gameSystemName = "Other";
    copyWindowPositions(fresh, sheet);
    EXPECT_EQ(skills.x, 1);
    fresh.gameSystemName = sheet.gameSystemName;
    // The 77 is set on the old sheet only, so finding it in the fresh one proves that it was
    // copied.
    list("Skills").x = 77;
    copyWindowPositions(fresh, sheet);
    EXPECT_EQ(skills.x, 77);
}

// An updated or converted sheet, with or without a script, opens the list
// and dialog windows that were open.
TEST_F(SheetCopyTest, PlacementKeepsWhichWindowsWereOpen) {
    SheetListRecord& skills = *findListByName(&fresh, "Skills");
    SheetDialogRecord* portrait = findDialogByName(fresh, "Portrait");
    ASSERT_NE(portrait, nullptr);
    // The old sheet has the list open and the dialog closed. Each round first gives the fresh
    // sheet the opposite state, so the copy has to set one flag and clear the other.
    list("Skills").flags |= kListWindowOpen;
    findDialogByName(sheet, "Portrait")->flags &= ~kDialogWindowOpen;
    // With a script only the placement is copied. Without one the flags must arrive through
    // copyAll, which makes no call to copyWindowPositions itself.
    for (const bool withScript : {true, false}) {
        skills.flags &= ~kListWindowOpen;
        portrait->flags |= kDialogWindowOpen;
        if (withScript)
            copyWindowPositions(fresh, sheet);
        else
            ASSERT_EQ(copyAll(), 1);
        EXPECT_TRUE(skills.flags & kListWindowOpen) << withScript;
        EXPECT_FALSE(portrait->flags & kDialogWindowOpen) << withScript;
    }
}

} // namespace
