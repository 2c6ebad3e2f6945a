/*
 * Evaluates the item functions of the expression language on small sheets read from text and
 * compares the results as text. Most tests hand expectAll rows of current item, formula and
 * expected result, where a null item means that none is current; others resolve @ names or look up
 * property ids directly. The later tests make requirements and cost formulas check themselves,
 * which must end with a bounded number of messages, and run walks over very long lists. Messages
 * pile up in the recorder during a test, so a test that compares them twice clears them in
 * between.
 */
#include "expr/arrays_functions.h"
#include "itemtree/item_walk.h"
#include "rules/requirement_evaluation.h"
#include "sheet/sheet_list_record.h"
#include "tests/items/builtin_test_sheet.h"
#include "tests/rules/rules_fixture.h"
#include "valuation/item_lookup.h"
#include "valuation/item_properties.h"

#include <cctype>
#include <memory>
#include <set>
#include <vector>

namespace {

// The first end after an opt closes the options, the one after Stars closes the sublist and the
// last closes the list. Costs follow the formulas, such as 3 * 4 = 12 for Sword, whose add option
// brings another 3. Juggling has no formula and no check expression, so it shows what the
// functions return without them.
constexpr const char* kSkills =
    "list Skills var skillPoints 0\n"
    "item Sword varname sword cat \"Skills;Combat\" formula \"x*4\" level 3 cost 12 "
    "checkexp \"x<=5\"\n"
    "  opt text Style Riverside add Level 3 text Strength Great end\n"
    "sublist Lore inheritopts memlist\n"
    "  item Herbs varname herbs cat \"Skills;Lore\" formula \"x*2\" level 1 cost 2\n"
    "    opt text Str Little end\n"
    "  item Stars varname stars cat \"Skills;Lore\" formula \"x*2\" level 4 cost 8\n"
    "end\n"
    "item Juggling varname juggling cat Skills level 1 cost 5 noautodup\n"
    "  opt text optname Fallback end\n"
    "end\n";

class ItemBuiltinsTest : public BuiltinSheetTest {
  protected:
    void SetUp() override {
        BuiltinSheetTest::SetUp();
        read(kSkills);
        // Lore hands its options down to its children because of inheritopts. Of the two added
        // here, School is barred from that and Hidden is not, which the test of @ names relies on.
        ItemRecord& lore = item("Lore");
        addOption(lore, kOptionText, "Old", nullptr, "School").optionFlags |= kOptionNoInherit;
        addOption(lore, kOptionAdd, "1", nullptr, "Hidden");
    }
};

TEST_F(ItemBuiltinsTest, FieldsOfTheCurrentParentChildAndNamedItems) {
    // A lookup that finds nothing gives 0, not an error, and text without @ signs around the name
    // comes back as it is. Children count from 1, with 0 also meaning the first. The list
    // functions number the items inside sublists but pass over the sublist itself: Sword 1, Herbs
    // 2, Stars 3, Juggling 4. That is why Lore cannot be found by name there either, and why the
    // text '4' gives Juggling.
    expectAll({
        {"Sword", "iteminfo('@name@')", "Sword"},
        {"Sword", "iteminfo('@v@+1')", "4"},
        {"Sword", "iteminfo('name')", "name"},
        {"Sword", "iteminfo(5)", "0"},
        {nullptr, "iteminfo('@name@')", "0"},
        {"Herbs", "parentiteminfo('@name@')", "Lore"},
        {"Sword", "parentiteminfo('@name@')", "0"},
        {"Lore", "childiteminfo(0, '@name@')", "Herbs"},
        {"Lore", "childiteminfo(1, '@name@')", "Herbs"},
        {"Lore", "childiteminfo(2, '@name@')", "Stars"},
        {"Lore", "childiteminfo(3, '@name@')", "0"},
        {"Sword", "variteminfo('stars', '@name@')", "Stars"},
        {"Sword", "variteminfo('nothing', '@name@')", "0"},
        {"Sword", "listiteminfo('Skills', 3, '@name@')", "Stars"},
        {"Sword", "listiteminfo('Skills', '4', '@name@')", "Juggling"},
        {"Sword", "listiteminfo('Skills', 'Herbs', '@v@')", "1"},
        {"Sword", "listiteminfo('Skills', 'Lore', '@name@')", "0"},
        {"Sword", "listiteminfo('Gear', 1, '@name@')", "0"},
    });
}

TEST_F(ItemBuiltinsTest, CountsTotalsAndExtremesOverAList) {
    // Entries are the four items without Lore. A test such as @Level=4 looks at options: Stars is
    // at level 4 but has no Level option, so nothing is counted. The total 23 is Sword's 12 + 3
    // plus the 8 of Stars, the two items above level 1. The level totals are 3 + 1 + 4 + 1 = 9 for
    // the list and 1 + 4 = 5 for the category Lore. An empty category after the colon matches no
    // item, and an unknown field gives 0.
    expectAll({
        {"Sword", "listentries('Skills')", "4"},
        {"Sword", "listentries('Skills:Lore')", "2"},
        {"Sword", "listentries('Skills:')", "0"},
        {"Sword", "listentries('Gear')", "0"},
        {"Sword", "countitems('Skills', 0, 0, 0)", "4"},
        {"Sword", "countitems('Skills', 2, 1, 'level')", "2"},
        {"Sword", "countitems('Skills', 1, 0, 'level')", "2"},
        {"Sword", "countitems('Skills', 3, -1, 'level')", "2"},
        {"Sword", "countitems('Skills:@Style=\"Riverside\"', 0, 0, 0)", "1"},
        {"Sword", "countitems('Skills:@Level=3', 0, 0, 0)", "1"},
        {"Sword", "countitems('Skills:@Level=4', 0, 0, 0)", "0"},
        // Sword's total cost carries its addition option.
        {"Sword", "totalitems('Skills', 1, 1, 'level')", "23"},
        {"Sword", "totalitems('Skills', 0, 0, 0)", "0"},
        {"Sword", "totalitemvalues('Skills', 'level')", "9"},
        {"Sword", "totalitemvalues('Skills:Lore', 'level')", "5"},
        {"Sword", "finditemvalue('Skills', 'max', 'level')", "4"},
        {"Sword", "finditemvalue('Skills', 'min', 'level')", "1"},
        {"Sword", "finditemvalue('Skills', 'first', 'level')", "3"},
        {"Sword", "finditemvalue('Skills', 'max', 'nosuchfield')", "0"},
    });
}

TEST_F(ItemBuiltinsTest, CategoriesAndTheItemsOwnFormulas) {
    // Sword's formula x*4 turns 5 into 20, while Juggling returns its stored cost of 5 for an
    // argument of 9. The check x<=5 holds at 5 and fails at 6; an item without a check expression
    // accepts 99.
    expectAll({
        {"Sword", "incategory('Combat')", "1"},
        {"Sword", "incategory('Lore')", "0"},
        {nullptr, "incategory('Combat')", "0"},
        {"Sword", "itemcostfunction(5)", "20"},
        {"Juggling", "itemcostfunction(9)", "5"},
        {"Sword", "itemcheckexpression(5)", "1"},
        {"Sword", "itemcheckexpression(6)", "0"},
        {"Juggling", "itemcheckexpression(99)", "1"},
        {"Sword", "categorybonus('Skills', 'Combat')", "0"},
    });
}

TEST_F(ItemBuiltinsTest, CategoryListFillsNamesCostsAndCountsNewestFirst) {
    // The arrays must exist before the call, which fills them in place. The old text must be gone
    // afterwards, so the results show that the contents are replaced and not extended.
    for (const char* header : {"names[]", "costs[]", "counts[]"})
        ASSERT_NE(defineArray(*sheet.symbols, header, "'old'"), nullptr);
    // Looks the array up anew at each use and so reads it as the latest evaluation left it. It
    // must be given a defined name, since the symbol is used without a check.
    const auto elements = [&](const char* array) {
        std::vector<std::string> texts;
        for (const ExprValue& element : findSymbol(*sheet.symbols, array)->elements)
            texts.push_back(text(element));
        return texts;
    };
    ItemRecord& sword = item("Sword");
    EXPECT_EQ(text(evaluate(&sword, "getcategorylist('Skills', names, costs, counts)")), "3");
    // The walk meets Skills and Combat at Sword and Lore at Herbs, and the result lists them in
    // reverse.
    EXPECT_EQ(elements("names"), (std::vector<std::string>{"Lore", "Combat", "Skills"}));
    // An item counts in full for each of its categories: Lore has 2 + 8 = 10, Combat has Sword's
    // 15, and Skills has 15 + 2 + 8 + 5 = 30.
    EXPECT_EQ(elements("costs"), (std::vector<std::string>{"10", "15", "30"}));
    EXPECT_EQ(elements("counts"), (std::vector<std::string>{"2", "1", "4"}));
    // An unknown list empties the array it is given; costs is not passed here and keeps its values
    // for the last check of this test.
    EXPECT_EQ(text(evaluate(&sword, "getcategorylist('Gear', names)")), "0");
    EXPECT_TRUE(elements("names").empty());

    const struct {
        const char* formula;
        int code;
    } failures[] = {
        {"getcategorylist('Skills')", kErrStackUnderflow},
        {"getcategorylist('Skills', names, costs, counts, names)", kErrStackUnderflow},
        {"getcategorylist('Skills', names, 5)", kErrWrongTypeForIndex},
    };
    for (const auto& failure : failures) {
        // Reset for each formula, so that the code of the one before cannot pass for this one's.
        int code = 0;
        evaluate(&sword, failure.formula, &code);
        EXPECT_EQ(code, failure.code) << failure.formula;
    }
    // The call with five arguments named costs as well, so it was refused before it filled
    // anything.
    EXPECT_EQ(elements("costs"), (std::vector<std::string>{"10", "15", "30"})) << "left as it was";
}

TEST_F(ItemBuiltinsTest, AnEmptyOptionTestIsReportedAndFalse) {
    // Nothing follows the equals sign: the count comes out as 0, and the user gets a message as
    // well.
    EXPECT_EQ(text(evaluate(&item("Sword"), "countitems('Skills:@Level=', 0, 0, 0)")), "0");
    EXPECT_FALSE(messages.texts().empty());
}

TEST_F(ItemBuiltinsTest, PropertiesAndOptionsByAtName) {
    ItemRecord& sword = item("Sword");
    // Leaves the value at 3, so level still reads 3, while basevalue takes the bonus off: 3 - 2 =
    // 1.
    sword.valueVariable->bonus = 2.0;
    struct PropertyCase {
        const char* item;
        const char* name;
        const char* expected;
    };
    // Property names are tried in either case. Names that are no property fall through to the
    // options, where a prefix is enough: Str finds Strength on Sword, but not Style.
    const PropertyCase cases[] = {
        {"Sword", "Name", "Sword"},
        {"Sword", "name", "Sword"},
        {"Sword", "level", "3"},
        {"Sword", "basevalue", "1"},
        {"Juggling", "noautodup", "1"},
        {"Sword", "noautodup", "0"},
        {"Juggling", "optname", "Fallback"}, // no option set: an option of that name
        {"Sword", "Str", "Great"},           // by prefix
        {"Herbs", "Str", "Little"},          // an exact name wins over a longer one
        {"Herbs", "Hidden", "1"},            // passed on by the parent
        {"Herbs", "parent", "Lore"},
        {"Herbs", "listindex", "1"},
        {"Lore", "nchildren", "2"},
        {"Lore", "sublist", "1"},
    };
    for (const PropertyCase& c : cases) {
        ExprValue value;
        ASSERT_EQ(resolveAtName(item(c.item), c.name, value), 1) << c.name;
        EXPECT_EQ(text(value), c.expected) << c.item << " @" << c.name;
    }
    ExprValue value;
    EXPECT_EQ(resolveAtName(item("Herbs"), "School", value), 0); // refuses inheritance
    // Sword stands at the top level, so the name is reported as not found, with 0 instead of 1.
    EXPECT_EQ(resolveAtName(item("Sword"), "parent", value), 0);
}

TEST_F(BuiltinSheetTest, FlagPropertiesReadTheFlagsAndFields) {
    read("list Skills var skillPoints 0\n"
         "item Marked autoadded generic see addaslist autochargecost noautodup deleteauto "
         "rand -3 intotal 0 editdlg 5 defbased level 1 cost 1\n"
         "item Plain level 1 cost 1\n"
         "end\n");
    // The sheet text above does not set this flag, so it is set by hand for the checkfailed row.
    item("Marked").flags2 |= kItem2CheckFailed;
    // Every name must read 1 on Marked and 0 on Plain, which catches a property that ignores its
    // flag. Two names differ from their keywords: excluded comes from intotal 0 and atdefault from
    // defbased.
    const char* names[] = {"autoAdded", "generic",    "see",      "addaslist",   "autochargecost",
                           "noautodup", "deleteAuto", "excluded", "checkfailed", "atdefault"};
    for (const char* name : names) {
        ExprValue marked, plain;
        ASSERT_EQ(resolveAtName(item("Marked"), name, marked), 1) << name;
        ASSERT_EQ(resolveAtName(item("Plain"), name, plain), 1) << name;
        EXPECT_EQ(text(marked), "1") << name;
        EXPECT_EQ(text(plain), "0") << name;
    }
    ExprValue value;
    // Number properties give the stored number, sign included, and the name is found in capitals
    // too.
    ASSERT_EQ(resolveAtName(item("Marked"), "RAND", value), 1);
    EXPECT_EQ(text(value), "-3");
    ASSERT_EQ(resolveAtName(item("Marked"), "editdlg", value), 1);
    EXPECT_EQ(text(value), "5");
}

TEST(ItemPropertiesTest, EveryNameIsFoundInAnyCase) {
    const char* names[] = {"addaslist",
                           "adj",
                           "alias",
                           "atdefault",
                           "autoAdded",
                           "autochargecost",
                           "autoID",
                           "autoitems",
                           "autoParent",
                           "basecost",
                           "basevalue",
                           "blankcharsheet",
                           "bonus",
                           "category",
                           "checkexp",
                           "checkfailed",
                           "checkrequirements",
                           "childcost",
                           "class",
                           "cost",
                           "default",
                           "defaultValue",
                           "deleteAuto",
                           "dsid",
                           "editdlg",
                           "excluded",
                           "exp",
                           "filename",
                           "format",
                           "formula",
                           "generic",
                           "indent",
                           "item",
                           "level",
                           "listindex",
                           "lookuparray",
                           "name",
                           "nchildren",
                           "noautodup",
                           "notes",
                           "optexp",
                           "option",
                           "options",
                           "optkeepvalue",
                           "optname",
                           "optnumbervalue",
                           "optqualifier",
                           "optrawtype",
                           "optrawvalue",
                           "opttextvalue",
                           "opttype",
                           "optvalue",
                           "origlist",
                           "origname",
                           "parent",
                           "prereq",
                           "rand",
                           "see",
                           "sformat",
                           "sublist",
                           "varname"};
    // Gathers the ids to catch two names that share one by mistake: the set is then smaller than
    // the list of names.
    std::set<int> ids;
    for (const char* name : names) {
        const int id = findAtPropertyIndex(name);
        EXPECT_NE(id, kUnknownItemProperty) << name;
        std::string upper = name;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(findAtPropertyIndex(upper), id) << name;
        ids.insert(id);
    }
    // One less than the names, for the single pair that is meant to share; any further clash makes
    // the set smaller still.
    EXPECT_EQ(ids.size(), std::size(names) - 1) << "only default and defaultValue share an id";
    EXPECT_EQ(findAtPropertyIndex("defaultValue"), findAtPropertyIndex("default"));
    // Property names must match whole: neither a beginning such as opt nor a longer word such as
    // randx is accepted, unlike option names, where a prefix will do.
    for (const char* unknown : {"", "a", "zz", "opt", "randx"})
        EXPECT_EQ(findAtPropertyIndex(unknown), kUnknownItemProperty) << unknown;
}

TEST_F(ItemBuiltinsTest, FormulasReadAtNamesWhileALookupIsPushed) {
    ItemRecord& sword = item("Sword");
    // While the lookup is pushed, @ names in formulas are answered from the item and option set
    // next.
    pushItemLookup(&sheet, sheet.symbols.get());
    // The first option of Sword is the current one, which is why @optname gives Style below.
    setLookupItem(&sword, sword.extras().options.get());
    EXPECT_EQ(text(evaluate(&sword, "@level * 2")), "6");
    EXPECT_EQ(text(evaluate(&sword, "@optname")), "Style");
    popItemLookup();
    // The only lookup is gone, so the symbol table must be left without a resolver.
    EXPECT_FALSE(sheet.symbols->nameResolver);
    // One pop too many on purpose: it must report a message and leave the test running.
    popItemLookup();
    EXPECT_EQ(messages.texts().size(), 1u); // a pop without a push
}

// Knight needs Sword, which Pacifist's requirement excludes; Monk needs an
// Axe nobody has; Careful is checked only when it is inserted.
TEST_F(BuiltinSheetTest, CheckRequirementsOfTheCurrentItem) {
    read("list Skills var skillPoints 0\n"
         "item Sword cat Combat level 1 cost 1\n"
         "item Knight cat Combat prereq \"Sword\" level 1 cost 1\n"
         "item Monk prereq \"Axe\" level 1 cost 1\n"
         "item Pacifist prereq \"!Knight\" level 1 cost 1\n"
         "item Careful checkoninsert prereq \"Axe\" level 1 cost 1\n"
         "end\n");
    // With the second argument at 1 the requirements of the other items count too, so Pacifist's
    // !Knight fails Knight, which passes with 0. With the third at 1 the item is checked as on
    // insertion, so Careful fails for want of an Axe; with 0 its requirement is passed over. An
    // unknown list or no current item gives 0.
    expectAll({
        {"Knight", "checkrequirements('Skills', 0, 0)", "1"},
        {"Knight", "checkrequirements('Skills', 1, 0)", "0"},
        {"Monk", "checkrequirements('Skills', 0, 0)", "0"},
        {"Careful", "checkrequirements('Skills', 0, 0)", "1"},
        {"Careful", "checkrequirements('Skills', 0, 1)", "0"},
        {"Knight", "checkrequirements('Gear', 0, 0)", "0"},
        {nullptr, "checkrequirements('Skills', 0, 0)", "0"},
    });
}

// A requirement that checks the item's requirements twice: every check
// would start two more, until the nesting bound ends each of 2^200 branches
// with a message of its own.
constexpr const char* kSelfCheck =
    "checkrequirements('Skills',0,0)+checkrequirements('Skills',0,0)";

TEST_F(BuiltinSheetTest, RequirementsThatCheckThemselvesAreGivenUpOnce) {
    // The $ marks the requirement as an expression to evaluate, in contrast to a plain item name
    // such as Sword.
    read(std::string("list Skills var skillPoints 0\n"
                     "item Loop prereq \"$") +
         kSelfCheck + "\" level 1 cost 1\nitem Plain level 1 cost 1\nend\n");
    ItemRecord& loop = item("Loop");
    // The whole list of expected messages: one report, although the expression starts two checks
    // at every level.
    const std::vector<std::string> reported{std::string("Expression error: Expression too "
                                                        "complicated (") +
                                            kSelfCheck + ")"};
    int code = 0;
    // The error must also reach the outer evaluation as its code and not end as a plain 0.
    evaluate(&loop, "checkrequirements('Skills', 1, 0)", &code);
    EXPECT_EQ(code, kErrTooComplicated);
    EXPECT_EQ(messages.texts(), reported);

    messages.clear();
    // The same check entered directly, without an expression around it, must also report just
    // once.
    EXPECT_EQ(itemRequirementsSatisfied(&sheet, getItemList(loop), loop, true, false, nullptr), 0);
    EXPECT_EQ(messages.texts(), reported);

    // Other evaluations are not held back by it.
    messages.clear();
    // Plain has no requirement. Its check passes without a message, which shows that giving up on
    // Loop leaves no state behind.
    EXPECT_EQ(text(evaluate(&item("Plain"), "checkrequirements('Skills', 0, 0)")), "1");
    EXPECT_TRUE(messages.texts().empty());
}

// With the checks in its cost formula too, binding the item would never end.
TEST_F(BuiltinSheetTest, CostFormulaThatChecksTwiceEndsTheReadingWithItsMessage) {
    // Read here without the helper, because this reading is expected to fail. The first end closes
    // the list and the second the sheet.
    MemoryFileTarget file(std::string(kBuiltinSheetHeader) +
                          "list Skills var skillPoints 0\nitem Loop formula \"" + kSelfCheck +
                          "\" prereq \"$" + kSelfCheck + "\" level 1 cost 1\nend\nend\n");
    KeywordFileContext context;
    context.file = &file;
    EXPECT_FALSE(readCharacterSheetFile(sheet, context));
    // One report for the cost and one for binding the old level again.
    EXPECT_EQ(messages.texts().size(), 3u);
    EXPECT_EQ(messages.texts().back(), "Unable to set list item 'Loop' for list 'Skills'");
}

// Lists far longer and sublists far deeper than any sheet holds are walked
// in linear time and without recursion.
TEST(ItemWalkTest, LongListsAndDeepSublistsWalkInLinearTime) {
    constexpr int kItems = 20000;
    std::unique_ptr<ItemRecord> first;
    // Points at the empty owner that the next record goes into: the next link after a plain
    // record, the firstChild link after a sublist. Record 0 is followed by sublist 1, which holds
    // record 2 and sublist 3, and so on, 10000 levels deep.
    std::unique_ptr<ItemRecord>* slot = &first;
    ItemRecord* parent = nullptr;
    for (int i = 0; i < kItems; ++i) {
        *slot = std::make_unique<ItemRecord>();
        (*slot)->parent = parent;
        if (i % 2 == 1) { // every second record opens a sublist holding the rest
            (*slot)->kind = kItemKindSublist;
            parent = slot->get();
            slot = &(*slot)->firstChild;
        } else {
            slot = &(*slot)->next;
        }
    }
    int count = 0;
    forEachWalkItem(first.get(), [&](ItemRecord&) { ++count; });
    // Only the plain records are visited; the other half are sublists, which the walk enters but
    // does not hand to the callback.
    EXPECT_EQ(count, kItems / 2);
    // Numbering starts at 1, so 10000 is the last item, and 0 and 10001 give null.
    EXPECT_NE(nthItem(first.get(), kItems / 2), nullptr);
    EXPECT_EQ(nthItem(first.get(), kItems / 2 + 1), nullptr);
    EXPECT_EQ(nthItem(first.get(), 0), nullptr);
}

TEST_F(BuiltinSheetTest, CountsOverALongListTakeLinearTime) {
    std::string body = "list Long var longTotal 0\n";
    // Odd numbers go to Odd and even ones to Even, 10000 each, and every item costs 1, so the
    // expected counts and totals follow directly from the loop.
    for (int i = 0; i < 20000; ++i)
        body += "item I" + std::to_string(i) + " cat " + (i % 2 ? "Odd" : "Even") + " cost 1\n";
    read(body + "end\n");
    ItemRecord* first = sheet.lists[0].firstItem.get();
    EXPECT_EQ(text(evaluate(first, "countitems('Long:Odd', 0, 0, 0)")), "10000");
    EXPECT_EQ(text(evaluate(first, "totalitems('Long', 1, 0, 'cost')")), "20000");
    // List positions start at 1 and the names at I0, so position 20000 is I19999.
    EXPECT_EQ(text(evaluate(first, "listiteminfo('Long', 20000, '@name@')")), "I19999");
}

} // namespace
