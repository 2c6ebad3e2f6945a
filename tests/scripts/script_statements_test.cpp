// Script statements run on Tamsin's sheet with the Emberfall data sheets:
// subroutines, the item and list statements, the "$+" functions and dialog
// fields. Each case gives a script and what it must leave behind.

#include "core/dice.h"
#include "core/preferences.h"
#include "expr/expr_eval.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/sheet_view.h"
#include "scripts/script_run.h"
#include "scripts/script_windows.h"
#include "sheet/category_index.h"
#include "sheet/dialog_fields.h"
#include "tests/items/auto_item_sheet.h"
#include "tests/items/selection_fixture.h"
#include "tests/scripts/quiet_script_windows.h"
#include "tests/scripts/script_sheet_test.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_values.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// The Skills list shown in a list box, as a list window would.
class OneListView : public SheetView {
  public:
    // Nothing is drawn here; these tests read the lines from the list box itself, so redraw
    // requests can be dropped.
    void redrawItemLine(ItemRecord&) override {}
    void invalidateListFooter(SheetListRecord&) override {}
    // Just the list set in shown has a box. For another list the answer is null, which a script
    // meets as a closed list: "item (Gear, 1)" reports that Gear is not open, and
    // $+selectedIndex(Gear) gives -1.
    ItemListBox* listBoxOfList(SheetListRecord& list, bool) override {
        return &list == shown ? &listBox : nullptr;
    }
    // Not owned: it points at a list of the sheet, and null means that no list is open.
    // showSkills() sets it.
    SheetListRecord* shown = nullptr;
    FakeSelectionListBox listBox;
};

// Answers the window questions of scripts and records them.
class RecordingWindows : public QuietScriptWindows {
  public:
    // Written down as "insert List:Category", using the name of the list that the statement
    // resolved rather than the script's own text.
    void insertItem(CharacterSheet&, SheetListRecord& list, const std::string& category) override {
        asked.push_back("insert " + list.name + ":" + category);
    }
    // Plays the user's pick: a filled choice is handed back as chosen, while an empty one returns
    // false, as a cancelled window would, and getitem then stores 0 in its variable.
    bool chooseItem(CharacterSheet&, DataSheetCategory& dataList, const std::string&,
                    const std::string& title, std::string& chosen) override {
        asked.push_back("choose " + dataList.name + " " + title);
        chosen = choice;
        return !choice.empty();
    }
    // Agrees without touching the item; the true comes back to the script as the 1 that edititem
    // puts in its variable.
    bool editItem(CharacterSheet&, SheetListRecord&, ItemRecord& item) override {
        asked.push_back("edit " + textOrEmpty(item.name));
        return true;
    }
    // The 1 returned here is what showreq stores in the script's variable.
    int showRequirements(CharacterSheet&, SheetListRecord*, ItemRecord& item) override {
        asked.push_back("requirements " + textOrEmpty(item.name));
        return 1;
    }
    void showUnsatisfiedRequirements(CharacterSheet&) override { asked.push_back("all"); }
    // Gives a fixed field name, so that $+currentField() has a known answer.
    bool focusedFieldName(CharacterSheet&, std::string& name) override {
        name = "player";
        return true;
    }
    // Reports that no window is active, which makes $+currentWindow() end the run with result 0
    // and no message.
    bool activeWindowName(CharacterSheet&, std::string&) override { return false; }

    // One entry for each question, in the order asked. It is not emptied between cases, so a test
    // can compare the whole sequence once after runCases().
    std::vector<std::string> asked;
    // The name that chooseItem() hands back; leave it empty to act as a cancelled choice.
    std::string choice;
};

// Fixture for the statement tests: it runs scripts through run(), reads their variables back with
// value(), checks tables of cases with runCases(), and can put the Skills list in a fake list box
// for the statements that work by line number.
class ScriptStatementsTest : public ScriptSheetTest {
  protected:
    // The base has to run first, because it prepares the sheet whose Gear list is changed here.
    void SetUp() override {
        ScriptSheetTest::SetUp();
        // The portrait's gear list draws on the Gear data-sheet list.
        list("Gear").category = "Gear";
    }

    // The sheet holds a plain pointer to the view member, so it is cleared before the base takes
    // the sheet down; that way the teardown cannot call into the view. The totals test also calls
    // this by hand to get a fresh sheet.
    void TearDown() override {
        sheet.view = nullptr;
        ScriptSheetTest::TearDown();
    }

    std::string value(const char* name) {
        return scriptVariableText(sheet.scriptSymbols.get(), name);
    }

    // A result of 1 means the script ran to its end and 0 that it stopped early. Just the
    // variables listed are checked, but the messages must match completely and in order, so an
    // empty list demands that none was shown.
    struct Case {
        std::string script;
        int result;
        std::map<std::string, std::string> variables;
        std::vector<std::string> messages;
    };

    // Each case on the sheet as the fixture left it: variables the script
    // sets, and the messages it shows.
    void runCases(const std::vector<Case>& cases) {
        // Variables, subroutines and messages start empty for each case, but the lists do not:
        // items added, fields changed and the list box selection carry over to the cases that
        // follow.
        for (const Case& c : cases) {
            sheet.scriptSymbols.reset();
            // Several tables define the same name again, such as t or d; without this reset the
            // second definition would fail with "Subroutine d redefined".
            sheet.subroutines.reset();
            messages.clear();
            // The script text is added to each failure, since the line number alone would not tell
            // which case of the table went wrong.
            EXPECT_EQ(run(c.script), c.result) << c.script;
            for (const auto& [name, expected] : c.variables)
                EXPECT_EQ(value(name.c_str()), expected) << c.script << " -> " << name;
            EXPECT_EQ(errors(), c.messages) << c.script;
        }
    }

    // Opens Skills for the statements that need a list box. Call it before the scripts run: it
    // names the list, attaches the view to the sheet and fills the box with the list's lines.
    void showSkills() {
        view.shown = &list("Skills");
        sheet.view = &view;
        fillItemListBox(view.listBox, list("Skills").firstItem.get(), nullptr, "");
    }

    // The Rope added last to the Gear list.
    ItemRecord* lastRope() {
        // Walks the top level to the end and lets later matches replace earlier ones. Gear already
        // holds a Rope, so stopping at the first match would return the old one. Gives null if
        // there is none.
        ItemRecord* found = nullptr;
        for (ItemRecord* at = list("Gear").firstItem.get(); at; at = at->next.get())
            if (textOrEmpty(at->name) == "Rope")
                found = at;
        return found;
    }

    // Outlives the sheet's records, whose lines it holds.
    OneListView view;
};

// Arguments are bound per call and the body otherwise works on the script's variables. With total
// at 0, g(2) and g(3) leave 0 + 2 + 3 = 5, whether "call" is written or not. A body without a
// return statement, like f, yields 0.
TEST_F(ScriptStatementsTest, SubroutinesTakeArgumentsAndReturnValues) {
    runCases({
        {"sub add2(a, b) { return a + b; }\r\nx = add2(2, 3);", 1, {{"x", "5"}}, {}},
        {"sub f() {\r\n y = 1;\r\n}\r\nx = f();", 1, {{"x", "0"}, {"y", "1"}}, {}},
        {"total = 0; sub g(n) { total = total + n; } call g(2); g(3);", 1, {{"total", "5"}}, {}},
        // A body starting right after its brace keeps its first statement whole.
        {"sub h() {y = 7;} h();", 1, {{"y", "7"}}, {}},
        // Locals and parameters shadow script variables for the call only.
        {"v = 1; x = 10; sub k(x) { local v = x * 2; w = v; r = $$x; } k(3);",
         1,
         {{"v", "1"}, {"x", "10"}, {"w", "6"}, {"r", "3"}},
         {}},
        {"sub m(p) { for (i = 0; i < p; i = i + 1) s = s + 1; endfor } s = 0; m(4);",
         1,
         {{"s", "4"}},
         {}},
        // "exit" in a loop in a subroutine ends the run without a message.
        {"sub e() { while (1) exit; endwhile } e(); after = 1;", 0, {{"after", "<none>"}}, {}},
        {"x = max(2, 5);", 1, {{"x", "5"}}, {}},
    });
}

// Too few and too many arguments have separate messages. Recursion is found through other
// subroutines as well: a calls b, b calls a, and the message names a, the one entered for the
// second time.
TEST_F(ScriptStatementsTest, ReportsBadSubroutinesAndCalls) {
    runCases({
        {"sub r() { r(); } r();", 0, {}, {"Recursive subroutine call: r."}},
        {"sub a() { b(); } sub b() { a(); } a();", 0, {}, {"Recursive subroutine call: a."}},
        {"sub t(a, b, c) { } t(1, 2);", 0, {}, {"Incorrect number of parameters in call to t."}},
        {"sub t(a, b, c) { } t(1, 2, 3, 4);", 0, {}, {"Too many parameters found for t."}},
        // A later call finds the parameters an earlier one set.
        {"sub t(a, b) { } t(1, 2); t(1);", 0, {}, {"Incorrect number of parameters in call to t."}},
        {"sub t(a) { } t(1); t();", 0, {}, {"Incorrect number of parameters in call to t."}},
        {"call nowhere(1);", 0, {}, {"Subroutine nowhere undefined."}},
        {"sub d() { } sub d() { }", 0, {}, {"Subroutine d redefined"}},
        {"sub d(if) { }", 0, {}, {"Illegal parameter name: parameter 1"}},
        {"sub d(a b) { }", 0, {}, {"Expected comma after parameter 1"}},
        {"sub d() x = 1;", 0, {}, {"Expected { for subroutine definition."}},
        {"sub d() { x = 1;", 0, {}, {"Missing } at end of subroutine definition"}},
        {"sub d() { } call d;", 0, {}, {"Missing parameters in call to d."}},
        {"sub d(a) { } d(1;", 0, {}, {"Missing ) in subroutine call."}},
        {"sub d(a) { } d(1 +);", 0, {}, {"Error in argument expression: 1 +"}},
        {"sub d() { local q; local q; } d();", 0, {}, {"Local variable named q already exists."}},
    });
}

// Calls run() directly, because runCases() would throw the subroutines away between the two
// scripts. The second script finds twice() and gets 21 * 2 = 42.
TEST_F(ScriptStatementsTest, SubroutinesStayWithTheSheetBetweenScripts) {
    ASSERT_EQ(run("sub twice(n) { return n * 2; }"), 1);
    ASSERT_EQ(run("x = twice(21);"), 1) << testing::PrintToString(errors());
    EXPECT_EQ(value("x"), "42");
}

// Three ways to nest too deeply must all end in the same message instead of using up the stack:
// open ifs, ifs inside a branch that is not taken, and subroutine calls.
TEST_F(ScriptStatementsTest, DeepNestingEndsTheRunWithAMessage) {
    std::string ifs;
    for (int i = 0; i < 5000; ++i)
        ifs += "if (1) ";
    // Builds s0 to s299, each calling the next, so s0 leads 300 calls down to the empty s300. No
    // name occurs twice on the way, so the check for recursion does not step in and the depth
    // limit has to.
    std::string chain;
    for (int i = 0; i < 300; ++i)
        chain += "sub s" + std::to_string(i) + "() { s" + std::to_string(i + 1) + "(); }\r\n";
    chain += "sub s300() { } s0();";
    const std::string nested = "Statements, includes and subroutine calls nested too deeply (more "
                               "than 100 levels)";
    // The middle script puts the ifs under "if (0)": text that is merely skipped to find its endif
    // must respect the limit too.
    for (const std::string& script : {ifs, "if (0) " + ifs + " endif", chain}) {
        messages.clear();
        sheet.subroutines.reset();
        EXPECT_EQ(run(script), 0);
        EXPECT_EQ(errors(), std::vector<std::string>{nested});
    }
}

// The variable n counts the items, while "$n" inside a string is the current item's name; the two
// do not mix. The walk enters the sublist, so n ends at 5: Swordplay, Lore, Herbcraft, Starlore
// and Juggling.
TEST_F(ScriptStatementsTest, ForeachSetsFieldsOfEachItem) {
    SheetListRecord& skills = list("Skills");
    ASSERT_EQ(run("n = 0;\r\n"
                  "foreach (Skills)\r\n"
                  "  if (\"$n\" <> \"Lore\") set name = \"$n!\"; endif\r\n"
                  "  n = n + 1;\r\n"
                  "endforeach\r\n"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("n"), "5");
    // The brackets enclose the items of the sublist Lore. Renaming an item during the walk neither
    // moves it nor makes the walk lose its place.
    EXPECT_EQ(namesOf(skills.firstItem.get()),
              (Names{"Swordplay!", "Lore", "[", "Herbcraft!", "Starlore!", "]", "Juggling!"}));
    // Fields can be set by plain name or in the "$@" form. Setting the level has to update both
    // the level's text and the item's current value, which are checked separately below.
    ASSERT_EQ(run("item (Skills, \"Herbcraft!\") set level = 4; set $@notes = \"green\"; enditem"),
              1)
        << testing::PrintToString(errors());
    ItemRecord* herbcraft = item(skills, "Herbcraft!");
    EXPECT_EQ(textOrEmpty(herbcraft->levelText), "4");
    EXPECT_EQ(currentValueOf(*herbcraft), 4);
    EXPECT_EQ(textOrEmpty(herbcraft->notes), "green");
}

// The first item and then a whole sublist are deleted while they are the current item, so the walk
// must find its next item without relying on the record just removed.
TEST_F(ScriptStatementsTest, DeletingInForeachGoesOnWithTheNextItem) {
    SheetListRecord& skills = list("Skills");
    ASSERT_EQ(run("seen = \"\";\r\n"
                  "foreach (Skills)\r\n"
                  "  seen = concat(seen, \"$n,\");\r\n"
                  "  if (\"$n\" = \"Lore\" or \"$n\" = \"Swordplay\") deleteitem; endif\r\n"
                  "endforeach\r\n"),
              1)
        << testing::PrintToString(errors());
    // The deleted sublist is not entered.
    EXPECT_EQ(value("seen"), "Swordplay,Lore,Juggling,");
    EXPECT_EQ(namesOf(skills.firstItem.get()), (Names{"Juggling"}));
}

// The flag deleteauto makes the Rope go together with Swordplay. Since "Rope," does not appear in
// seen, the walk did not visit the Rope on its way to Lore, although that record was removed by
// the same deletion.
TEST_F(ScriptStatementsTest, DeletingAnItemWithItsAutomaticItemsSkipsThemInForeach) {
    SheetListRecord& skills = list("Skills");
    ASSERT_EQ(run("item (Skills, \"Swordplay\")\r\n"
                  "  addautoitems \"Gear:Rope\", ok, deleteauto;\r\n"
                  "enditem\r\n"
                  "seen = \"\";\r\n"
                  "foreach (Skills)\r\n"
                  "  seen = concat(seen, \"$n,\");\r\n"
                  "  if (\"$n\" = \"Swordplay\") deleteitem; endif\r\n"
                  "endforeach\r\n"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("ok"), "1");
    EXPECT_EQ(value("seen"), "Swordplay,Lore,Herbcraft,Starlore,Juggling,");
    EXPECT_EQ(findItemByName(skills.firstItem.get(), "Rope", true), nullptr);
}

TEST_F(ScriptStatementsTest, ForeachWalksADataSheetList) {
    ASSERT_EQ(run("all = \"\"; foreach (*Gear) all = concat(all, \"$n,\"); endforeach\r\n"
                  "weapons = 0; foreach (*Gear:Weapons) weapons = weapons + 1; endforeach"),
              1)
        << testing::PrintToString(errors());
    std::string all;
    // The expected text comes from a walk over the same tree, so the test checks order and
    // completeness without fixing the contents of the data sheet. Returning kOn keeps the walk
    // going.
    walkItemTree(category("Gear").firstItem.get(), [&](ItemRecord& item, ItemRecord*) {
        all += textOrEmpty(item.name) + ",";
        return WalkStep::kOn;
    });
    EXPECT_EQ(value("all"), all);
    EXPECT_EQ(value("weapons"), "3");
    // An unknown list is an error and stops the script, unlike an unknown category of a known
    // list, which is simply empty.
    EXPECT_EQ(run("foreach (*Nowhere) endforeach"), 0);
    EXPECT_EQ(errors().back(), "Can't find data list Nowhere");
}

// A category is looked up in the list's category index: its items by name,
// and only those of that very category, not of one that holds its name.
TEST_F(ScriptStatementsTest, ForeachOverACategoryTakesItsItemsByName) {
    DataSheetCategory& gear = category("Gear");
    // Points at the link to be filled rather than at a record, so appending works the same way for
    // an empty list as for a full one.
    std::unique_ptr<ItemRecord>* end = &gear.firstItem;
    while (*end)
        end = &(*end)->next;
    // Bow belongs to Weapons. Axe belongs to "Heavy Weapons", which contains that word but is
    // another category, so a search for part of the text would wrongly bring it in.
    for (const auto& [name, categories] :
         {std::pair{"Bow", "Gear;Weapons"}, std::pair{"Axe", "Gear;Heavy Weapons"}}) {
        *end = std::make_unique<ItemRecord>();
        (*end)->name = name;
        (*end)->category = categories;
        // These records are linked in by hand, so the index has to be told of them as well;
        // foreach over a category looks there and would otherwise miss Bow.
        categoryIndexAdd(categoryIndexOf(gear), **end);
        end = &(*end)->next;
    }
    ASSERT_EQ(run("names = \"\"; foreach (*Gear:weapons) names = concat(names, \"$n,\");"
                  " endforeach"),
              1)
        << testing::PrintToString(errors());
    // Bow was appended last but comes first, because the items are taken by name and not in list
    // order. The script also writes "weapons" in lower case, so case does not count.
    EXPECT_EQ(value("names"), "Bow,Dagger,Short Sword,Sling,");
    ASSERT_EQ(run("names = \"\"; foreach (*Gear:Nothing) names = \"some\"; endforeach"), 1);
    EXPECT_EQ(value("names"), "");
}

// A level given as text is looked up in the item's lookup table.
TEST_F(ScriptStatementsTest, AddTranslatesATextLevelThroughTheItemsLookupTable) {
    // The record changed here belongs to the data sheet, not to the character, so the table must
    // be in place before the scripts add Archery from it.
    ItemRecord* archery = findItemByName(category("Skills").firstItem.get(), "Archery", true);
    ASSERT_NE(archery, nullptr);
    // The table alternates names and values, and both may be computed: "Adept" stands before 1+1
    // and so gives 2, and the concat() makes the name "Master", which "master" matches despite its
    // case.
    archery->editExtras().lookupArray = "$Novice;1;Adept;1+1;$concat(\"Mas\",\"ter\");3;";
    SheetListRecord& skills = list("Skills");
    ASSERT_EQ(run("add Skills.Archery = \"Adept\";\r\n"
                  "add Skills.Archery[Longbow] = \"master\";\r\n"
                  "add Skills.Archery[Shortbow] = 1;"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(textOrEmpty(item(skills, "Archery")->levelText), "2");
    EXPECT_EQ(textOrEmpty(item(skills, "Longbow")->levelText), "3");
    // A level given as a number does not go through the table and is stored as it is.
    EXPECT_EQ(textOrEmpty(item(skills, "Shortbow")->levelText), "1");

    // Now the table breaks off after a name. The level cannot be found, and the add must fail as a
    // whole, leaving no half-made Crossbow in the list.
    archery->editExtras().lookupArray = "$Novice;1;Adept";
    runCases({
        {"add Skills.Archery[Crossbow] = \"Adept\";",
         0,
         {},
         {"Missing value in lookup array: Adept"}},
    });
    EXPECT_EQ(findItemByName(skills.firstItem.get(), "Crossbow", true), nullptr);
}

// The option and exclude statements have no item name of their own; they work on the item added
// last, here the renamed sword.
TEST_F(ScriptStatementsTest, AddTakesItemsFromTheDataSheetsWithOptions) {
    SheetListRecord& gear = list("Gear");
    ASSERT_EQ(run("add Gear.Lantern;\r\n"
                  "add Gear.Short Sword[Riverblade];\r\n"
                  "addoption Grade = \"Fine\";\r\n"
                  "exclude;\r\n"),
              1)
        << testing::PrintToString(errors());
    ItemRecord* blade = item(gear, "Riverblade");
    ASSERT_NE(blade, nullptr);
    // The script gives just the Grade; Edge=Keen came along with the Short Sword from the data
    // sheet.
    EXPECT_EQ(optionsOf(*blade), (std::vector<std::string>{"Edge=Keen", "Grade=Fine"}));
    EXPECT_TRUE(blade->hasFlag(kItemExcluded));
    // The new name in brackets replaces the shown name, while the name from the data sheet is kept
    // as the source.
    EXPECT_EQ(textOrEmpty(blade->extras().sourceName), "Short Sword");
    // An item no data sheet holds asks; OK adds a bare item, Cancel stops.
    messages.answer(kAnswerOk);
    EXPECT_EQ(run("add Gear.Moonstone;"), 1);
    EXPECT_NE(findItemByName(gear.firstItem.get(), "Moonstone", true), nullptr);
    // Each answer is queued before the run that asks for it. Cancel ends the whole script with 0,
    // not just the one add.
    messages.answer(kAnswerCancel);
    EXPECT_EQ(run("add Gear.Sunstone; x = 1;"), 0);
    EXPECT_EQ(findItemByName(gear.firstItem.get(), "Sunstone", true), nullptr);
    messages.clear();
    runCases({
        {"add Nowhere.Rope;", 0, {}, {"'Nowhere' is not a list name."}},
        {"add Rope;", 0, {}, {"Period missing between list and item names"}},
        {"add Gear.Rope[Coil;", 0, {}, {"Missing ']' in new name"}},
        {"add Gear.Rope; option Nosuch;", 0, {}, {"Cannot find option Nosuch in data sheet"}},
        {"option Grade;", 0, {}, {"No current item for option"}},
    });
}

TEST_F(ScriptStatementsTest, AddStopsAtTheListsLimit) {
    // The limit is lowered on the sheet's own list, so a single add already runs into it.
    list("Attributes").maxItems = 3;
    EXPECT_EQ(run("add Attributes.Might;"), 0);
    EXPECT_EQ(errors(),
              std::vector<std::string>{"The script attempted to add too many items to the "
                                       "list 'Attributes'. The limit is 3."});
}

// Rules are tried from the top and an item stops at its first match. Swordplay is matched by name,
// Herbcraft and Starlore by category, the Lore sublist by the sublist rule, and Juggling is left
// for default, hence one sub and one other. With skip, not even default runs.
TEST_F(ScriptStatementsTest, ListRunsTheFirstMatchingRuleOfEachItem) {
    ASSERT_EQ(run("names = \"\"; subs = 0; others = 0;\r\n"
                  "list Skills\r\n"
                  "  ;\r\n"
                  "  Swordplay, Nothing ~ names = concat(names, \"$n,\"); end\r\n"
                  "  category Lore ~ names = concat(names, \"lore:$n,\"); end\r\n"
                  "  sublist ~ subs = subs + 1; end\r\n"
                  "  default ~ others = others + 1; end\r\n"
                  "endlist\r\n"
                  "skipped = 0;\r\n"
                  "list Skills skip; default ~ skipped = 1; end endlist\r\n"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("names"), "Swordplay,lore:Herbcraft,lore:Starlore,");
    EXPECT_EQ(value("subs"), "1");
    EXPECT_EQ(value("others"), "1");
    EXPECT_EQ(value("skipped"), "0");
    // These cases break the block's structure: a list within a list, an unknown list, samename
    // without a destination, and a rule whose "~" is missing, which is reported as a missing end.
    runCases({
        {"list Skills default ~ list Gear default ~ end endlist end endlist",
         0,
         {},
         {"List nested inside list"}},
        {"list Nowhere endlist", 0, {}, {"Can't find list window Nowhere"}},
        {"list Skills samename ~ end endlist", 0, {}, {"destination required for use of samename"}},
        {"list Skills Swordplay ; end endlist",
         0,
         {},
         {"Missing end after ~ (started around line 1)"}},
    });
}

// Inside the options block "$n" and "$v" mean the option's name and value, not the item's. Source
// is caught by its own rule, so default sees just Style and Rare; items without options add
// nothing.
TEST_F(ScriptStatementsTest, OptionsRulesSeeEachOptionOfTheItem) {
    ASSERT_EQ(run("seen = \"\";\r\n"
                  "foreach (Skills)\r\n"
                  "  options\r\n"
                  "    Source ~ seen = concat(seen, \"source=$v,\"); end\r\n"
                  "    default ~ seen = concat(seen, \"$n,\"); end\r\n"
                  "  endoptions\r\n"
                  "endforeach\r\n"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("seen"), "Style,Rare,source=Old Marrow,");
}

TEST_F(ScriptStatementsTest, SelectitemAndItemIndexUseTheListBox) {
    // Needed before the cases: without an open list box there are no line numbers to select or
    // look up.
    showSkills();
    // Line numbers count from 1 and include the items of an open sublist, so 3 is Herbcraft. For
    // selectitem a number out of range moves to the nearest line, 0 to 1 and 99 to 5, whereas item
    // refuses such a number with an error.
    runCases({
        {"selectitem (Skills, 0); a = $+selectedIndex(Skills);", 1, {{"a", "1"}}, {}},
        {"selectitem (Skills, 99); a = $+selectedIndex(Skills);", 1, {{"a", "5"}}, {}},
        {"selectitem (Skills, \"Lore\"); a = $+selectedIndex(Skills);", 1, {{"a", "2"}}, {}},
        {"item (Skills, 3) n = \"$n\"; enditem", 1, {{"n", "Herbcraft"}}, {}},
        {"item (Skills, 9) enditem", 0, {}, {"List Skills has no item 9."}},
        {"item (Gear, 1) enditem",
         0,
         {},
         {"List Gear is not open and list index specified for item."}},
        {"item (Skills, \"Nobody\") enditem", 0, {}, {"Found no item Nobody in list Skills"}},
        {"item (Skills \"Lore\") enditem", 0, {}, {"Missing comma after list name in item"}},
        {"item (Skills, 1)", 0, {}, {"Missing enditem (item started on line 1)"}},
        {"a = $+selectedIndex(Gear);", 1, {{"a", "-1"}}, {}},
    });
    // Closing a sublist takes its two lines out of the box and opening it puts them back in the
    // same place; the records stay in the list throughout.
    ASSERT_EQ(run("closesublist Skills.Lore;"), 1);
    EXPECT_EQ(view.listBox.names(), (Names{"Swordplay", "Lore", "Juggling"}));
    ASSERT_EQ(run("opensublist Skills.Lore;"), 1);
    EXPECT_EQ(view.listBox.names(),
              (Names{"Swordplay", "Lore", "Herbcraft", "Starlore", "Juggling"}));
}

TEST_F(ScriptStatementsTest, SetChangesFieldsAndSwitches) {
    SheetListRecord& skills = list("Skills");
    ItemRecord* juggling = item(skills, "Juggling");
    // Passing juggling to run() makes it the current item, so set works here without a list or
    // foreach around it. Field names are accepted in either case, as AUTOPARENT shows.
    ASSERT_EQ(run("set alias = \"Toss\"; set origname = \"Tossing\";\r\n"
                  "set autoID = 7; set uniquevar = 1; set req = \"wits>3\";\r\n"
                  "set AUTOPARENT = 3; set constcost = 1;\r\n",
                  juggling),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(textOrEmpty(juggling->extras().alias), "Toss");
    EXPECT_EQ(textOrEmpty(juggling->extras().sourceName), "Tossing");
    EXPECT_EQ(juggling->extras().autoId, 7);
    EXPECT_EQ(juggling->extras().autoParent, 3);
    EXPECT_TRUE(juggling->hasFlag(kItemUniqueVar));
    EXPECT_EQ(textOrEmpty(juggling->requirement), "wits>3");
    // Unlike the other fields in this script, constcost is a switch of the whole sheet, so it is
    // found in the sheet's flags and not on the item.
    EXPECT_TRUE(sheet.loadFlags & kSheetConstCost);
    // Numbers are written into the text fields as text; notes and
    // requirements take strings only.
    ASSERT_EQ(run("set name = 12.5; set alias = 3; set notes = 4; set req = 5;", juggling), 1)
        << testing::PrintToString(errors());
    EXPECT_EQ(textOrEmpty(juggling->name), "12.5");
    EXPECT_EQ(textOrEmpty(juggling->extras().alias), "3");
    // A number for notes or req is passed over without an error: the run still returns 1, notes
    // stays unset and the requirement keeps its earlier text.
    EXPECT_FALSE(juggling->notes);
    EXPECT_EQ(textOrEmpty(juggling->requirement), "wits>3");
    // The add makes the new Rope the current item, which is why set works after it at the top
    // level of a script.
    ASSERT_EQ(run("add Gear.Rope; set $@cost = 9;"), 1) << testing::PrintToString(errors());
    EXPECT_EQ(lastRope()->cost, 9);
    // Without a current item set has nothing to change and stops. A field name must match in full,
    // so cost2 is not taken for cost. A number for varname is an error, while notes and req ignore
    // one.
    runCases({
        {"set level = 2;", 0, {}, {"Set may be used only within list or foreach"}},
        {"set level 2;", 0, {}, {"Missing '=' in set"}},
        {"foreach (Skills) set colour = 1; endforeach", 0, {}, {"Unknown value in set: colour"}},
        {"foreach (Skills) set cost2 = 1; endforeach", 0, {}, {"Unknown value in set: cost2"}},
        {"foreach (Skills) set varname = 1; endforeach",
         0,
         {},
         {"String required for set varname"}},
    });
}

// The optional arguments follow in a fixed order: field, direction, place of sublists and
// recursion. Each failing case gets one argument further than the one before it, so that every
// position is checked.
TEST_F(ScriptStatementsTest, SortlistSortsByTheGivenOrder) {
    SheetListRecord& gear = list("Gear");
    ASSERT_EQ(run("add Gear.Bedroll; add Gear.Sling; sortlist Gear, name, reverse;"), 1)
        << testing::PrintToString(errors());
    EXPECT_EQ(namesOf(gear.firstItem.get()), (Names{"Sling", "Rope", "Lantern", "Bedroll"}));
    runCases({
        {"sortlist Nowhere;", 0, {}, {"Can't find list 'Nowhere' in new character sheet"}},
        {"sortlist Gear, colour;", 0, {}, {"Unknown sort order for sortlist: colour"}},
        {"sortlist Gear, name, up;", 0, {}, {"Unknown sort direction: up"}},
        {"sortlist Gear, name, forward, middle;", 0, {}, {"Unknown sublist position: middle"}},
        {"sortlist Gear, name, forward, end, deep;", 0, {}, {"Unknown sortlist recursion: deep"}},
    });
}

TEST_F(ScriptStatementsTest, RequirementsAndDialogsAnswerIntoVariables) {
    // Nothing below passes this object on, so it must exist before the first script runs and live
    // until the last one has finished.
    RecordingWindows windows;
    windows.choice = "Lantern";
    // With one argument checkreq uses the current item; with three or four it names list and item
    // itself, an optional value standing before the variable. Two arguments fit neither form. An
    // item that cannot be found gives 0, not an error.
    runCases({
        {"item (Skills, \"Herbcraft\") checkreq ok; enditem", 1, {{"ok", "1"}}, {}},
        {"checkreq Skills, Herbcraft, 2, ok;", 1, {{"ok", "1"}}, {}},
        {"checkreq Skills, Nothing, ok;", 1, {{"ok", "0"}}, {}},
        {"checkallreq all;", 1, {{"all", "1"}}, {}},
        {"getitem \"Pick one\", Gear, got;", 1, {{"got", "Lantern"}}, {}},
        {"item (Skills, \"Juggling\") edititem done; showreq shown; enditem showallreq;",
         1,
         {{"done", "1"}, {"shown", "1"}},
         {}},
        {"insertitem Gear:Weapons;", 1, {}, {}},
        {"checkreq;", 0, {}, {"No item to check requirements on."}},
        {"checkreq a, b;", 0, {}, {"Incorrect number of arguments on checkreq."}},
        {"getitem Gear;", 0, {}, {"getitem requires two or three arguments."}},
        {"edititem;", 0, {}, {"No item to edit"}},
        {"insertitem :Weapons;", 0, {}, {"Missing list name for insertitem"}},
    });
    // The checkreq statements leave no entry, so they get their answer without a window, and the
    // failing statements stop before they ask anything.
    EXPECT_EQ(windows.asked,
              (std::vector<std::string>{"choose Gear Pick one", "edit Juggling",
                                        "requirements Juggling", "all", "insert Gear:Weapons"}));
    // Cancelling is an ordinary answer: the script goes on and returns 1, with 0 in the variable.
    windows.choice.clear();
    ASSERT_EQ(run("getitem Gear, got;"), 1);
    EXPECT_EQ(value("got"), "0"); // cancelled
}

// The text holds "List:Item" entries separated by semicolons. The list part tells where the item
// is looked up; the new items are placed in Skills, with the item that brought them, and not in
// the character's Gear list.
TEST_F(ScriptStatementsTest, AddautoitemsAddsTheDirectivesItems) {
    SheetListRecord& skills = list("Skills");
    ASSERT_EQ(run("item (Skills, \"Juggling\") addautoitems \"Gear:Rope;Gear:Lantern\", ok, "
                  "deleteauto; enditem"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("ok"), "1");
    EXPECT_TRUE(item(skills, "Juggling")->hasFlag2(kItem2DeleteAuto));
    EXPECT_NE(findItemByName(skills.firstItem.get(), "Rope", true), nullptr);
    EXPECT_NE(findItemByName(skills.firstItem.get(), "Lantern", true), nullptr);
    // An unknown flag stops the script, even where the directive itself is valid.
    EXPECT_EQ(run("item (Skills, \"Juggling\") addautoitems \"Gear:Rope\", ok, sticky; enditem"),
              0);
    EXPECT_EQ(errors().back(), "Unknown flag for addautoitems: sticky");
}

TEST_F(ScriptStatementsTest, FunctionsAskAboutDataSheetLists) {
    // A fixed seed makes the random pick repeatable. The check below still accepts any of the
    // three weapons, so it does not depend on which one the seed leads to.
    seedRandomNumbers(3);
    RecordingWindows windows;
    // An item that is not there is a normal answer for $+available and $+value, giving 0 and an
    // empty text, but an error for $+randselect, which must have a sublist to pick from.
    runCases({
        {"a = $+available(Gear, Rope); b = $+available(Gear, Moonstone);",
         1,
         {{"a", "1"}, {"b", "0"}},
         {}},
        {"v = \"$+value(Gear.Lantern, cat)\";", 1, {{"v", "Gear"}}, {}},
        {"v = \"$+value(Gear.Nothing, cat)\";", 1, {{"v", ""}}, {}},
        {"w = \"$+randselect(Gear.Weapons)\"; ok = w = \"Dagger\" or w = \"Short Sword\" or w = "
         "\"Sling\";",
         1,
         {{"ok", "1"}},
         {}},
        {"f = \"$+currentField()\";", 1, {{"f", "player"}}, {}},
        {"d = \"$+date()\"; ok = d <> \"\";", 1, {{"ok", "1"}}, {}},
        // No such window: the run ends without a message.
        {"w = \"$+currentWindow()\";", 0, {}, {}},
        {"w = \"$+randselect(Gear.Rope)\";", 0, {}, {"'Rope' is not a sublist"}},
        {"w = \"$+randselect(Gear.Nothing)\";", 0, {}, {"Can't find sublist 'Nothing'"}},
        {"a = $+available(Gear);", 0, {}, {"',' missing after list name in $+available"}},
        {"a = $+value(Gear);", 0, {}, {"'.' missing after list name in $+value"}},
    });
}

// A name with a dialog before the period sets that dialog's field; a plain name, like name here,
// is a script variable.
TEST_F(ScriptStatementsTest, AssignmentsSetDialogFields) {
    SheetDialogRecord* portrait = findDialogByName(sheet, "Portrait");
    ASSERT_NE(portrait, nullptr);
    ASSERT_EQ(
        run("Portrait.player = concat(\"Ann \", \"Lee\"); name = \"Wren\"; Portrait.rivers = 4;\r\n"
            "Portrait.sworn = 0;"),
        1)
        << testing::PrintToString(errors());
    EXPECT_EQ(textOrEmpty(findDialogField(*portrait, "player")->text), "Ann Lee");
    EXPECT_EQ(findDialogField(*portrait, "sworn")->checkState, 0);
    // The number is read back through the sheet's symbols, not from the field, to show that an
    // assignment also reaches the expressions that use rivers. parseExp() returns 0 on success.
    ExprValue rivers;
    ASSERT_EQ(parseExp(sheet.symbols.get(), "rivers", rivers), 0);
    EXPECT_EQ(rivers.integer(), 4);
    // A string variable named by the expression gives its text.
    ASSERT_EQ(run("Portrait.player = name;"), 1);
    EXPECT_EQ(textOrEmpty(findDialogField(*portrait, "player")->text), "Wren");
    // Here "$$" reads a dialog field and gives its value as text, so the check box that was set to
    // 0 arrives as "0".
    ASSERT_EQ(run("Portrait.player = $$Portrait.sworn;"), 1);
    EXPECT_EQ(textOrEmpty(findDialogField(*portrait, "player")->text), "0");
    EXPECT_EQ(run("Portrait.player = $$Portrait.nothing;"), 0);
    EXPECT_EQ(errors().back(), "Portrait.nothing is not a dialog field");
}

TEST_F(ScriptStatementsTest, ErrorAndWarningStatements) {
    // The answers are used up in order: OK lets the script pass "Careful", and Cancel at "Again"
    // stops it before x is set.
    messages.answer(kAnswerOk);
    messages.answer(kAnswerCancel);
    EXPECT_EQ(run("warning \"Careful\"; warn Again; x = 1;"), 0);
    EXPECT_EQ(value("x"), "<none>");
    EXPECT_EQ(run("error \"Stop $$x\"; x = 1;"), 0);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Careful", "Again", "Stop 0"}));
    EXPECT_EQ(messages.messages().back().caption, "Error");
}

} // namespace

namespace {

// Runs a complete script from a file and checks its lasting effects: the count, the new levels and
// a list sorted by name, in which Lore's items have moved along with it.
TEST_F(ScriptStatementsTest, TheSampleTrainScriptRaisesEverySkill) {
    SheetListRecord& skills = list("Skills");
    ASSERT_EQ(run("include emberfall_train.inc;"), 1) << testing::PrintToString(errors());
    ExprValue trained;
    // The count is read from the sheet's symbols and not with value(), so the script has to store
    // it where it outlasts the script's own variables.
    ASSERT_EQ(parseExp(sheet.symbols.get(), "trained", trained), 0);
    std::string count;
    formatValueToString(trained, count);
    EXPECT_EQ(count, "4");
    EXPECT_EQ(namesOf(skills.firstItem.get()),
              (Names{"Juggling", "Lore", "[", "Herbcraft", "Starlore", "]", "Swordplay"}));
    EXPECT_EQ(textOrEmpty(item(skills, "Swordplay")->levelText), "3");
    EXPECT_EQ(textOrEmpty(item(skills, "Starlore")->levelText), "4");
    EXPECT_TRUE(messages.messages().empty());
}

// A foreach keeps its lists' totals by the difference each change makes; a
// body that reads the total after every change must see what item blocks,
// which sum the whole list each time, see. Each body runs once through
// foreach and once through an item block per item on a freshly read sheet.
TEST_F(ScriptStatementsTest, ForeachTotalsMatchTotallingTheWholeList) {
    // Must be in the order in which foreach visits the items: k rises with every item, so another
    // order would give the items other costs and the two runs could not agree.
    const char* const walked[] = {"Swordplay", "Lore", "Herbcraft", "Starlore", "Juggling"};
    const std::string start = "k = 1; seen = 0; each = \"\";\r\n";
    // Each total is multiplied by k so that errors cannot cancel out. If it were 1 too high at
    // step 2 and 1 too low at step 3, a plain sum would hide it, but the weighted one is off by 2
    // - 3 = -1. The last body lists the totals instead; its costs run 1, 0.5, 3, 4, 5.
    const std::vector<std::string> bodies = {
        // Whole costs: counted by difference.
        "set cost = k * 3; seen = seen + $@skillPoints * k; k = k + 1;",
        // Fractions: summed in full.
        "set cost = k / 4 + 0.1; seen = seen + $@skillPoints * k; k = k + 1;",
        // A record leaving the list mid-walk, and a level that costs by formula.
        "set level = k; if (\"$n\" = \"Swordplay\") deleteitem; endif "
        "seen = seen + $@skillPoints * k; k = k + 1;",
        // Whole costs after fractions and back.
        "if (k = 2) set cost = 0.5; else set cost = k; endif "
        "t = $@skillPoints; each = concat(each, \"$$t,\"); k = k + 1;",
    };
    for (const std::string& body : bodies) {
        // Unrolls the loop into one item block per name, all in one script, so that k, seen and
        // each carry on from block to block as they do in the foreach.
        std::string blocks = start;
        for (const char* name : walked)
            blocks += std::string("item (Skills, \"") + name + "\") " + body + " enditem\r\n";
        ASSERT_EQ(run(blocks), 1) << body << testing::PrintToString(errors());
        // The result and the variables are saved before the sheet is replaced, as nothing of the
        // first run can be read afterwards.
        const SheetState byBlocks = state();
        const std::string seenByBlocks = value("seen") + " " + value("each");

        // The second run needs the same starting sheet, so the fixture is taken down and set up
        // again by hand. The same pair at the end of the loop serves the next body and leaves a
        // prepared sheet for the framework's own final TearDown().
        TearDown();
        SetUp();
        ASSERT_EQ(run(start + "foreach (Skills) " + body + " endforeach"), 1)
            << body << testing::PrintToString(errors());
        // Compares the whole sheet as well as the variables: a total that was right at every step
        // but left wrong at the end would show up here.
        EXPECT_EQ(state(), byBlocks) << body;
        EXPECT_EQ(value("seen") + " " + value("each"), seenByBlocks) << body;
        TearDown();
        SetUp();
    }
}

} // namespace
