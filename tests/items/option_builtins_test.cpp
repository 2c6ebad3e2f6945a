/*
 * Evaluates the option functions of the formula language against a small sheet and compares their
 * results as text. Rope has options of its own and inherits more from the sublist Pack, so the
 * tests can tell the two sources apart, as well as what happens with no current item, with an
 * option that refers to itself, and with options defined by the game system.
 */
#include "tests/items/builtin_test_sheet.h"
#include "tests/rules/rules_fixture.h"

#include <vector>

namespace {

constexpr const char* kGear =
    "define\narray picks \"picks[1] 0\"\nend\n"
    "list Gear var gearPoints 0\n"
    "sublist Pack inheritopts memlist\n"
    "  item Rope varname rope level 1 cost 1\n"
    "    opt text a One text b Two text c Three add Weight 5 text Lamp \"?+0\" end\n"
    "end\n"
    "item Torch varname torch level 1 cost 1\n"
    "end\n";

class OptionBuiltinsTest : public BuiltinSheetTest {
  protected:
    // The sheet text is read first because the options are then added to the Pack record it
    // creates. Pack is marked inheritopts, so Rope sees them unless an option refuses.
    void SetUp() override {
        BuiltinSheetTest::SetUp();
        read(kGear);
        ItemRecord& pack = item("Pack");
        addOption(pack, kOptionText, "Red", nullptr, "Colour");
        addOption(pack, kOptionText, "Map", nullptr, "Secret").optionFlags |= kOptionNoInherit;
        addOption(pack, kOptionAdd, "2", nullptr, "Weight");
    }
};

TEST_F(OptionBuiltinsTest, OptionsOfTheItemAndOfItsInheritingParents) {
    struct Case {
        const char* formula;
        const char* expected;
    };
    // Rope's own five options come first, then Colour and Weight from Pack, which makes the 7 of
    // optcount(''); Secret is left out. So the first Weight is Rope's 5, the second is Pack's 2,
    // and a third does not exist and gives 0.
    const Case cases[] = {
        {"optvalue('a')", "One"},
        {"optvalue('Colour')", "Red"},  // passed on by the sublist
        {"optvalue('Secret')", "0"},    // refused: "noinherit"
        {"optvalue('Weight', 2)", "2"}, // the second option of that name
        {"optvalue('', 2)", "Two"},
        {"optvalue('Weight', 3)", "0"},
        {"optvalue('Gear', 'Rope', 'b')", "Two"},
        {"optvalue('Gear', 1, 'c')", "Three"},
        {"optvalue('Gear', 'Nothing', 'c')", "0"},
        {"optcount('')", "7"},
        {"optcount('Weight')", "2"},
        {"optpresent('Colour')", "1"},
        {"optpresent('Secret')", "0"},
        {"opttextvalue('b')", "Two"},
        {"optnumbervalue('Lamp')", "0"},
        {"listoptions('optname', '', ', ')", "a, b, c, Weight, Lamp, Colour, Weight"},
        {"listoptions('optactive', 'Lamp', ';')", "0"},
        {"listoptions('optrawtype', 'Weight', '/')", "add/add"},
        {"listoptions('c', 'a', '')", "Three"},
        {"listoptions('a', 'Colour', '')", ""}, // Pack, whose option it is, has no a
        {"listoptions('optname', 'picks', picks)", "0"},
        {"listoptions('optname', '', picks)", "7"},
    };
    ItemRecord& rope = item("Rope");
    for (const Case& c : cases)
        EXPECT_EQ(text(evaluate(&rope, c.formula)), c.expected) << c.formula;
    // Reads what the last case left behind, so that case has to stay last. The array was declared
    // with one element and has grown to the seven names; index 2 is the third.
    ExprSymbol* picks = findSymbol(*sheet.symbols, "picks");
    ASSERT_EQ(picks->elements.size(), 7u);
    EXPECT_EQ(picks->elements[2].string(), "c");
}

TEST_F(OptionBuiltinsTest, WithoutACurrentItemTheAnswerIsZero) {
    for (const char* formula : {"opttextvalue('a')", "optnumbervalue('a')", "optvalue('a')",
                                "optcount('')", "listoptions('optname', '', ',')"})
        EXPECT_EQ(text(evaluate(nullptr, formula)), "0") << formula;
    // Four arguments are an error with a code of its own, unlike the plain zero above.
    int code = 0;
    evaluate(nullptr, "optvalue('a', 1, 2, 3)", &code);
    EXPECT_EQ(code, kErrStackUnderflow);
}

TEST_F(OptionBuiltinsTest, AnOptionThatAsksForItselfFailsInsteadOfRecursing) {
    ItemRecord& torch = item("Torch");
    auto option = std::make_unique<OptionRecord>();
    option->kind = kOptionAdj;
    option->name = "Self";
    // The value is the same formula that is evaluated below, so working out Self asks for Self
    // again.
    option->value = "optvalue('Self', 1)";
    torch.editExtras().options = std::move(option);
    // The inner call fails; a modifier whose value does not evaluate is its
    // text.
    EXPECT_EQ(text(evaluate(&torch, "optvalue('Self', 1)")), "optvalue('Self', 1)");
}

TEST_F(OptionBuiltinsTest, TheGameSystemsOptionsAreAvailable) {
    ASSERT_NE(sheet.gameSystem, nullptr);
    // Hooded lies inside the folder and Lined beside it, so the search has to go both down and
    // along. Names match regardless of case.
    auto folder = std::make_unique<OptionTreeNode>();
    folder->nodeFlags = OptionTreeNode::kFolder;
    folder->firstChild = std::make_unique<OptionTreeNode>();
    folder->firstChild->option.name = "Hooded";
    folder->next = std::make_unique<OptionTreeNode>();
    folder->next->option.name = "Lined";
    sheet.gameSystem->optionDefinitions = std::move(folder);
    ItemRecord& torch = item("Torch");
    EXPECT_EQ(text(evaluate(&torch, "optavailable('hooded')")), "1");
    EXPECT_EQ(text(evaluate(&torch, "optavailable('Lined')")), "1");
    EXPECT_EQ(text(evaluate(&torch, "optavailable('Fur')")), "0");
}

} // namespace
