// Search and Change on the sample character without its dialog: the order
// of the finds, what a change does to the sheet as written, and the
// refusals.
#include "core/regexp.h"
#include "core/string_ids.h"
#include "expr/symbol_table.h"
#include "items/search_and_change.h"
#include "items/search_walk.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "tests/items/item_chain.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs one replacement. A leading '/' makes the rest of the pattern a regular expression. The
// compiled program is declared outside the if because the search holds only a raw pointer to it,
// which must stay valid until the replacement is done.
std::string replaced(const char* pattern, const char* text, const char* replacement,
                     bool ignoreCase = true) {
    std::unique_ptr<RegexpProgram> program;
    SearchPattern search{pattern, false, ignoreCase, nullptr};
    if (pattern[0] == '/') {
        program = compileRegexp(pattern + 1);
        search.regexp = program.get();
    }
    return replaceAllMatches(search, text, replacement);
}

TEST(SearchTextTest, ReplacesEveryMatchPlainOrByRegularExpression) {
    MessageRecorder messages;
    struct Case {
        const char* pattern; // a leading '/' makes it a regular expression
        const char* text;
        const char* replacement;
        const char* expected;
    };
    // Plain search here ignores case, so both "ab" and "AB" in "xabyABz" give way. In the second
    // row each match swaps its own groups: "ab-1" becomes "1ab", then "cd-2" becomes "2cd". In the
    // fourth row a doubled backslash yields one backslash, \n yields the letter n and not a line
    // break, and the lone backslash at the end vanishes. "/^a" changes just the first a, so the
    // text after a replacement must not count as a new start of line.
    const Case cases[] = {
        {"ab", "xabyABz", "-", "x-y-z"},
        {"/([a-z]+)-([0-9])", "ab-1 cd-2", "\\2\\1", "1ab 2cd"},
        {"/a(x)?b", "ab", "[\\1]", "[1]"},   // a group that took no part: its digit
        {"/b", "abc", "\\\\\\n\\", "a\\nc"}, // escapes, and a backslash at the end
        {"/x*", "abc", "-", "abc"},          // a match of nothing ends the walk
        {"/^a", "aaa", "b", "baa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaced(c.pattern, c.text, c.replacement), c.expected) << c.pattern;
    // With case respected "AB" no longer matches and stays in the text.
    EXPECT_EQ(replaced("ab", "xabyABz", "-", false), "x-yABz");
}

TEST(SearchTextTest, EmptySearchTextMatchesOnlyEmptyOrAbsentFields) {
    const std::string empty;
    const std::string some = "Might";
    // A default pattern has empty text and does not match anything at will. It stands for "this
    // field is blank", which holds for an absent field (null) as well as for an empty one.
    SearchPattern blank;
    EXPECT_TRUE(fieldMatches(blank, nullptr));
    EXPECT_TRUE(fieldMatches(blank, &empty));
    EXPECT_FALSE(fieldMatches(blank, &some));
    // "MIG" is part of "Might" only when case is ignored. An absent field never matches text that
    // is not empty.
    SearchPattern text{"MIG", false, true, nullptr};
    EXPECT_FALSE(fieldMatches(text, nullptr));
    EXPECT_TRUE(fieldMatches(text, &some));
    text.ignoreCase = false;
    EXPECT_FALSE(fieldMatches(text, &some));
    // matchAnything overrides the text and the case rule, and accepts even an absent field.
    text.matchAnything = true;
    EXPECT_TRUE(fieldMatches(text, nullptr));
}

// A: item; S1: sublist holding B and the empty sublist S2; C: item; S3:
// empty sublist at the end.
class SearchWalkTest : public testing::Test {
  protected:
    // appendItem gets only the head of a chain, so it cannot know the sublist that owns it. The
    // parent links of B and S2 are therefore set by hand; without them a walk that starts at B
    // could not climb out of S1 to reach C.
    void SetUp() override {
        a = &appendItem(list, "A", nullptr);
        s1 = &appendItem(list, "S1", nullptr, kItemKindSublist);
        b = &appendItem(s1->firstChild, "B", nullptr);
        s2 = &appendItem(s1->firstChild, "S2", nullptr, kItemKindSublist);
        b->parent = s2->parent = s1;
        c = &appendItem(list, "C", nullptr);
        appendItem(list, "S3", nullptr, kItemKindSublist);
    }

    // Collects the names the walk visits after leaving `from`. The same item is passed as the
    // place to stop, so the walk returns null once it has come round and `from` itself is not in
    // the result.
    std::vector<std::string> walk(ItemRecord* from, bool currentListOnly) {
        std::vector<std::string> names;
        for (ItemRecord* item = nextSearchItem(from, list.get(), from, currentListOnly); item;
             item = nextSearchItem(item, list.get(), from, currentListOnly))
            names.push_back(*item->name);
        return names;
    }

    std::unique_ptr<ItemRecord> list;
    ItemRecord *a = nullptr, *s1 = nullptr, *b = nullptr, *s2 = nullptr, *c = nullptr;
};

TEST_F(SearchWalkTest, VisitsEveryItemOnceWrappingAndSkippingEmptySublists) {
    // From A the walk enters S1 and finds B, passes the empty S2, goes on to C, passes S3 and
    // wraps to A, where it stops.
    EXPECT_EQ(walk(a, false), (std::vector<std::string>{"B", "C"}));
    // From B it leaves S1 for C, then wraps to the top of the list and takes A before coming back
    // to B.
    EXPECT_EQ(walk(b, false), (std::vector<std::string>{"C", "A"}));
    // Starting on a sublist means going into it: the next item after S1 is its first child.
    EXPECT_EQ(nextSearchItem(s1, list.get(), nullptr, false), b);
}

TEST_F(SearchWalkTest, CurrentListOnlyKeepsToTheChain) {
    // S1 lies in the same chain as A but is not entered, so B is left out and only C remains.
    EXPECT_EQ(walk(a, true), (std::vector<std::string>{"C"}));
    EXPECT_EQ(walk(b, true), std::vector<std::string>{});
    // The wrap stays inside the sublist too: after S2 the chain S1 owns starts again at B, not at
    // A.
    EXPECT_EQ(nextSearchItem(s2, list.get(), nullptr, true), b);
}

TEST_F(SearchWalkTest, TreeOfEmptySublistsHasNoItem) {
    std::unique_ptr<ItemRecord> empty;
    ItemRecord& only = appendItem(empty, "S", nullptr, kItemKindSublist);
    appendItem(empty, "T", nullptr, kItemKindSublist);
    // No stop item is given and no item exists to return, so the walk has to notice by itself that
    // it has gone round. Otherwise these two calls would not end.
    EXPECT_EQ(nextSearchItem(&only, empty.get(), nullptr, false), nullptr);
    EXPECT_EQ(nextSearchItem(&only, empty.get(), nullptr, true), nullptr);
}

// "(a+)+[bc]" tries every split of a run of a's that no b or c ends: on
// each such field a search costs the whole step budget and is reported.
class TooComplexPatternTest : public testing::Test {
  protected:
    // Fills the list with 20000 items whose notes all exhaust the budget. A search that went on
    // after the first failure would spend up to 20000 times 100,000 steps and report again and
    // again, while the tests expect a single message.
    void SetUp() override {
        // Any budget shows it; a small one keeps the test quick.
        savedBudget = setRegexpStepBudget(100'000);
        settings.searchText = "(a+)+[bc]";
        settings.regularExpression = true;
        list.name = "Notes";
        // Keeps the address of the last empty link, so each item is added without walking the
        // chain from its head.
        std::unique_ptr<ItemRecord>* link = &list.firstItem;
        for (int i = 0; i < 20000; ++i) {
            *link = std::make_unique<ItemRecord>();
            (*link)->name = "Item " + std::to_string(i);
            (*link)->notes = abThenRun;
            link = &(*link)->next;
        }
    }

    // The step budget outlives the fixture, so the earlier value goes back for the tests that run
    // next.
    void TearDown() override { setRegexpStepBudget(savedBudget); }

    // Builds the run from the settings as the test has left them, so a test sets them before this
    // call. start comes first, then preparePattern, and only then may findNext be called.
    SearchRun& begin() {
        run = std::make_unique<SearchRun>(sheet, list, settings);
        EXPECT_TRUE(run->start(nullptr, false));
        EXPECT_TRUE(run->preparePattern());
        return *run;
    }

    std::uint64_t savedBudget = 0;
    // The "ab" in front matches at once. The 40 a's behind it can be split into groups in 2^39
    // ways, far beyond a budget of 100,000 steps, so a search past the "ab" cannot be decided.
    const std::string abThenRun = "ab " + std::string(40, 'a');
    const std::vector<std::string> reported{"Regular expression error: match too complex"};
    MessageRecorder messages;
    CharacterSheet sheet;
    SheetListRecord list;
    SearchSettings settings;
    // Declared last and so destroyed first, before the sheet, list and settings it was built on.
    std::unique_ptr<SearchRun> run;
};

TEST_F(TooComplexPatternTest, SearchStopsAtTheFirstFieldItCannotDecide) {
    // Only the first item loses its leading "ab", which makes its notes undecidable from the
    // start. The next item does hold a match, so a search that skipped the failure would return 1
    // here.
    list.firstItem->notes = std::string(40, 'a');
    SearchRun& search = begin();
    // -1 is kept apart from 0, the result for nothing found: the search broke off, and no item
    // counts as found.
    EXPECT_EQ(search.findNext(), -1);
    EXPECT_EQ(search.foundItem(), nullptr);
    EXPECT_EQ(messages.texts(), reported);
}

TEST_F(TooComplexPatternTest, ChangeRefusedWhereTheRestOfTheFieldCannotBeDecided) {
    settings.searchRow = kFieldNotes;
    settings.newValue = "x";
    SearchRun& search = begin();
    ASSERT_EQ(search.findNext(), 1); // "ab" is found before the run of a's
    EXPECT_TRUE(messages.texts().empty());
    // Replacing has to look for further matches behind the first "ab" and runs out of steps there.
    // The whole field is refused instead of being changed halfway, and the run stops at this item:
    // one message, no count, notes as before and the sheet not marked as modified.
    EXPECT_EQ(search.changeAll(), 0);
    EXPECT_EQ(messages.texts(), reported);
    EXPECT_EQ(*list.firstItem->notes, abThenRun);
    EXPECT_EQ(sheet.flags & kSheetModified, 0u);
}

class SearchAndChangeTest : public testing::Test {
  protected:
    // Loads the sample afresh for each test. The list of game systems is shared beyond the
    // fixture, so it is emptied here and again in TearDown to keep one test from seeing what
    // another has loaded.
    void SetUp() override {
        gameSystemList.clear();
        input = MemoryFileTarget(readSampleFile("tamsin.chr"));
        sheet.title = sheet.path = "tamsin.chr";
        KeywordFileContext context;
        context.file = &input;
        // The items alone: the data sheets the sample names stay unloaded.
        ASSERT_TRUE(readCharacterSheet(sheet, context, 0, false));
        // Pointers into the sheet's own lists. They are taken after reading, once the lists are
        // filled.
        attributes = &sheet.lists[0];
        skills = &sheet.lists[1];
        // The reference is what the writer makes of the untouched sheet, not the bytes of the
        // sample file. Later comparisons thus set one written sheet against another, and
        // differences in layout between file and writer do not matter.
        original = written();
        // Cleared after the load, so that a set flag in a test can only come from the change under
        // test.
        sheet.flags &= ~kSheetModified;
    }

    void TearDown() override { gameSystemList.clear(); }

    std::string written() {
        MemoryFileTarget target;
        KeywordFileContext context;
        context.file = &target;
        EXPECT_TRUE(writeCharacterSheet(sheet, context));
        return target.takeBytes();
    }

    ItemRecord& item(SheetListRecord& list, const char* name) {
        ItemRecord* found = findItemByName(list.firstItem.get(), name, true);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // Reads a variable of the sheet as a double. A value that is not a number turns into -999,
    // which none of the expected totals uses, so the comparison in the test fails.
    double number(const char* name) {
        ExprValue value;
        EXPECT_EQ(getVariableValue(findSymbol(*sheet.symbols, name), value), 0) << name;
        forceDouble(value);
        return value.isReal() ? value.real() : -999.0;
    }

    // Starts a new search at the given line, or at the head of the list when there is none. It
    // replaces the run before it, so a reference returned by an earlier call must not be used
    // afterwards.
    SearchRun& begin(SheetListRecord& list, ItemRecord* line = nullptr) {
        run = std::make_unique<SearchRun>(sheet, list, settings);
        EXPECT_TRUE(run->start(line, false));
        EXPECT_TRUE(run->preparePattern());
        return *run;
    }

    // Every find up to the wrap, as item name and row.
    std::vector<std::pair<std::string, int>> finds(SearchRun& search) {
        // findNext gives 0 at the wrap, which ends the loop. This suits only patterns that can be
        // decided: -1 would count as a find as well, with no found item to name.
        std::vector<std::pair<std::string, int>> all;
        while (search.findNext())
            all.emplace_back(*search.foundItem()->name, search.foundRow());
        return all;
    }

    // Goes on behind the inserted text, so a replacement that contains the searched text is not
    // replaced again without end. `from` must not be empty.
    static std::string withReplaced(std::string text, const std::string& from,
                                    const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    MessageRecorder messages;
    MemoryFileTarget input{std::string()};
    CharacterSheet sheet;
    SheetListRecord* attributes = nullptr;
    SheetListRecord* skills = nullptr;
    std::string original;
    SearchSettings settings;
    std::unique_ptr<SearchRun> run;
};

using Finds = std::vector<std::pair<std::string, int>>;

TEST_F(SearchAndChangeTest, AllFieldsGoesOnWithTheNextFieldOfTheSameItem) {
    settings.searchText = "10";
    // All fields is the default row. Might stands at 12 and costs (12-10)*10 = 20, so only its
    // formula holds "10". Agility at 11 costs 10 and matches twice. Wits matches by its value 10
    // and its formula, but not by its cost of 0. A formula with "10" in it twice is still one
    // find.
    EXPECT_EQ(finds(begin(*attributes)), (Finds{{"Might", kFieldCostExpression},
                                                {"Agility", kFieldCost},
                                                {"Agility", kFieldCostExpression},
                                                {"Wits", kFieldValue},
                                                {"Wits", kFieldCostExpression}}));
    // Not found leaves the search at its start, so it begins again.
    EXPECT_EQ(run->findNext(), 1);
    EXPECT_EQ(*run->foundItem()->name, "Might");
}

TEST_F(SearchAndChangeTest, OptionFieldsFollowTheItemFieldsOptionByOption) {
    settings.searchText = "r";
    settings.searchRow = kSearchAllFields;
    ItemRecord& starlore = item(*skills, "Starlore");
    // Starting on Starlore puts its own fields first. Other skills also contain an r, so their
    // finds are dropped below before the order is compared.
    SearchRun& search = begin(*skills, &starlore);
    Finds found = finds(search);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const auto& find) { return find.first != "Starlore"; }),
                found.end());
    // The item's own fields come first. Then the options are taken one at a time, name before
    // value: had the value of the first option matched, it would stand between the two option
    // names.
    EXPECT_EQ(found, (Finds{{"Starlore", kFieldName},
                            {"Starlore", kFieldVariableName},
                            {"Starlore", kFieldCategory},
                            {"Starlore", kFieldOptionName},
                            {"Starlore", kFieldOptionName},
                            {"Starlore", kFieldOptionValue}}));

    // A single option row leaves out the item fields and the option names. The new run starts at
    // the head of the list, so Swordplay comes before Starlore.
    settings.searchRow = kFieldOptionValue;
    EXPECT_EQ(finds(begin(*skills)),
              (Finds{{"Swordplay", kFieldOptionValue}, {"Starlore", kFieldOptionValue}}));
}

TEST_F(SearchAndChangeTest, ChangeAllChangesExactlyTheMatchingFields) {
    settings.searchText = "body";
    settings.newValue = "Bulk"; // as long as the old text: the lines break alike
    SearchRun& search = begin(*attributes);
    ASSERT_EQ(search.findNext(), 1);
    // The count includes the field findNext had already stopped at, so changeAll starts with the
    // current find and not behind it. Afterwards no item counts as found.
    EXPECT_EQ(search.changeAll(), 2);
    EXPECT_EQ(search.foundItem(), nullptr);
    // Compares the whole written sheet, so a change to any other field it contains would show as
    // well.
    EXPECT_EQ(written(), withReplaced(original, "class Body", "class Bulk"));
    EXPECT_NE(sheet.flags & kSheetModified, 0u);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SearchAndChangeTest, RegularExpressionReplacementUsesSubexpressions) {
    // The parentheses form groups here and do not stand for those in the formula. In "(x-10)*10"
    // the match is just "x-10", and the swap leaves the outer parentheses and the "*10" alone.
    settings.searchText = "(x)-(10)";
    settings.regularExpression = true;
    settings.searchRow = kFieldCostExpression;
    settings.newValue = "\\2-\\1";
    SearchRun& search = begin(*attributes);
    ASSERT_EQ(search.findNext(), 1);
    EXPECT_EQ(search.changeAll(), 3);
    EXPECT_EQ(*item(*attributes, "Might").costFormula, "(10-x)*10");
    // Might 12 and Agility 11 now cost -20 and -10; Wits 10 stays at 0.
    EXPECT_EQ(number("attrPoints"), -30.0);
}

TEST_F(SearchAndChangeTest, ChangingTheCostEvaluatesItAndPricesTheLevel) {
    settings.searchText = "10";
    settings.searchRow = kFieldCost;
    settings.newValue = "2*10";
    SearchRun& search = begin(*attributes);
    // With only the cost searched, Agility is the sole match for "10": Might costs 20 and Wits
    // costs 0.
    ASSERT_EQ(search.findNext(), 1);
    ItemRecord& agility = item(*attributes, "Agility");
    ASSERT_EQ(search.foundItem(), &agility);
    // The new text is an expression, so "2*10" is stored as 20. The level then follows from the
    // cost: (x-10)*10 = 20 gives x = 12, which raises Agility from 11 to 12. The total becomes 20
    // for Might, 20 for Agility and 0 for Wits, 40 in all.
    EXPECT_EQ(search.changeFound(), 1);
    EXPECT_EQ(agility.cost, 20.0);
    EXPECT_EQ(agility.totalCost, 20.0);
    EXPECT_EQ(*agility.levelText, "12");
    EXPECT_EQ(number("attrPoints"), 40.0);
}

TEST_F(SearchAndChangeTest, AddExtendsListFieldsAndMatchAnythingSetsTheWholeField) {
    settings.searchRow = kFieldCategory;
    settings.matchAnything = true;
    settings.action = kSearchAdd;
    settings.newValue = "Trained";
    ItemRecord& swordplay = item(*skills, "Swordplay");
    SearchRun& search = begin(*skills, &swordplay);
    // Any category matches, so the first find is the line the search started on.
    ASSERT_EQ(search.findNext(), 1);
    ASSERT_EQ(search.changeFound(), 1);
    // Add puts the new entry behind the old ones with a semicolon, because a category is a list.
    EXPECT_EQ(*swordplay.category, "Skills;Combat;Trained");

    // The run reads these settings when it is called, so the action, row and new value can change
    // under a search that is already going. The pattern itself is the same, so it need not be
    // prepared again.
    settings.action = kSearchReplace;
    settings.searchRow = kFieldNotes;
    settings.newValue = "Keen";
    ASSERT_EQ(search.findNext(), 1);
    ASSERT_EQ(search.changeFound(), 1);
    // With matchAnything there is no matched part to swap, so Replace sets the whole field. The
    // check goes through foundItem, as the second find need not be on Swordplay.
    EXPECT_EQ(*search.foundItem()->notes, "Keen");
}

TEST_F(SearchAndChangeTest, CurrentListOnlyChangeAllKeepsToTheSublist) {
    settings.searchText = "Skills";
    settings.searchRow = kFieldCategory;
    settings.newValue = "Lore";
    settings.currentListOnly = true;
    // Starting on Starlore makes its sublist the current list. Its two matching skills are
    // changed, while Swordplay and Juggling keep "Skills" because they lie outside it.
    SearchRun& search = begin(*skills, &item(*skills, "Starlore"));
    ASSERT_EQ(search.findNext(), 1);
    EXPECT_EQ(search.changeAll(), 2);
    // Replacement works on the text of the field, so the category may name the same entry twice
    // afterwards. The repeat is not folded away.
    EXPECT_EQ(*item(*skills, "Herbcraft").category, "Lore;Lore");
    EXPECT_EQ(*item(*skills, "Swordplay").category, "Skills;Combat");
    EXPECT_EQ(*item(*skills, "Juggling").category, "Skills");
}

TEST_F(SearchAndChangeTest, OptionsAreAddedSetAndDeletedWithTheItemRepriced) {
    ItemRecord& starlore = item(*skills, "Starlore");
    ASSERT_EQ(starlore.totalCost, 12.0);
    settings.searchText = "Rare";
    settings.searchRow = kFieldOptionName;
    // The search looks at option names, but this target makes the change apply to the option as a
    // whole: deleting removes the option from the item and not just its name.
    settings.targetLabel = IDS_OPTION_TARGET_LABEL;
    settings.action = kSearchDelete;
    SearchRun& search = begin(*skills, &starlore);
    ASSERT_EQ(search.findNext(), 1);
    ASSERT_EQ(search.changeFound(), 1);
    EXPECT_EQ(*starlore.extras().options->name, "Source");
    EXPECT_EQ(starlore.extras().options->next, nullptr);
    // The cost falls from 12 to 6 without a separate call, so the change itself has to price the
    // item again.
    EXPECT_EQ(starlore.totalCost, 6.0);

    // The held option is what Add and Set put into an item. It is a renamed copy of the option
    // that is left, so the two can be told apart by name.
    settings.heldOption = duplicateOption(*starlore.extras().options);
    settings.heldOption->name = "Mentor";
    settings.searchText = "Source";
    settings.action = kSearchAdd;
    // The search text has changed, and unlike the other settings it takes effect only once the
    // pattern is prepared again.
    ASSERT_TRUE(search.preparePattern());
    ASSERT_EQ(search.findNext(), 1);
    ASSERT_EQ(search.changeFound(), 1);
    // Add places the new option in front of the found one: Mentor, then Source.
    EXPECT_EQ(*starlore.extras().options->name, "Mentor");

    settings.action = kSearchSet;
    // No new search is needed: the find still stands on Source, now second, and Set puts the held
    // option in its place. Both options are then called Mentor, so the held option was copied by
    // the Add and stayed available.
    ASSERT_EQ(search.changeFound(), 1);
    EXPECT_EQ(*starlore.extras().options->name, "Mentor");
    EXPECT_EQ(*starlore.extras().options->next->name, "Mentor");
    EXPECT_EQ(starlore.extras().options->next->next, nullptr);
    // The option that was found is gone, so the find must move to the one that took its place. A
    // pointer left on the old option would dangle.
    EXPECT_EQ(search.foundOption(), starlore.extras().options->next.get());
}

TEST_F(SearchAndChangeTest, RefusedChangesLeaveTheItemAndSayWhy) {
    struct Case {
        int row;
        int action;
        StringId targetLabel;
        std::string message;
    };
    // The item name may not become empty, and an option name cannot be deleted as a field. The
    // third row targets an option while none is held. The last names an option field as the target
    // although the find is an item name.
    const Case cases[] = {
        {kFieldName, kSearchDelete, IDS_SAME_FIELD_LABEL,
         "You cannot replace the item name with an empty string"},
        {kFieldOptionName, kSearchDelete, IDS_SAME_FIELD_LABEL, "Can't delete the option name."},
        {kFieldName, kSearchSet, IDS_OPTION_TARGET_LABEL,
         "You must first create or select an option."},
        {kFieldName, kSearchSet, IDS_FIELD_OPTION_NAME, "Unable to obtain address for field 151"},
    };
    for (const Case& c : cases) {
        settings.searchRow = c.row;
        settings.matchAnything = true;
        settings.action = c.action;
        settings.targetLabel = c.targetLabel;
        SearchRun& search = begin(*skills, &item(*skills, "Swordplay"));
        ASSERT_EQ(search.findNext(), 1);
        // Drops whatever the setup may have reported, so the list holds the message of the change
        // alone.
        messages.clear();
        EXPECT_EQ(search.changeFound(), 0);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
    }
    // Checked once behind the loop: all four cases share one sheet, so a trace left by any of them
    // would show here.
    EXPECT_EQ(written(), original);
    EXPECT_EQ(sheet.flags & kSheetModified, 0u);
}

TEST_F(SearchAndChangeTest, AChangeTheItemDoesNotBindWithIsTakenBack) {
    struct Case {
        int row;
        const char* searchText;
        const char* newValue;
        const char* message;
    };
    // The messages show the formula with x already replaced by the variable name. Renaming might
    // to "1x" therefore breaks the cost formula, although the formula itself was not edited. The
    // second row cuts the formula short. It is searched as plain text, so its parentheses and star
    // stand for themselves.
    const Case cases[] = {
        {kFieldVariableName, "might", "1x", "Expression error: Expression incomplete ((1x-10)*10)"},
        {kFieldCostExpression, "(x-10)*10", "(x-10)*",
         "Expression error: Expression incomplete ((might-10)*)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newValue);
        settings.searchRow = c.row;
        settings.searchText = c.searchText;
        settings.newValue = c.newValue;
        SearchRun& search = begin(*attributes);
        ASSERT_EQ(search.findNext(), 1);
        messages.clear();
        // The second formula occurs in all three attributes, yet there is one message: changeAll
        // gives up at the first change that is refused.
        EXPECT_EQ(search.changeAll(), 0);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(written(), original);
        // The variables must be bound again as well as the text restored. The total is back at 20
        // + 10 + 0 = 30, and the next case relies on that state.
        EXPECT_EQ(number("attrPoints"), 30.0);
        EXPECT_EQ(sheet.flags & kSheetModified, 0u);
    }
}

} // namespace
