/*
 * Checks the logic behind the requirement editor without a window. A term is parsed from text and
 * turned into form fields, the fields decide which controls are enabled and whether OK is allowed,
 * and storing them gives a term again. Most tests compare terms by formatting them back to text.
 * Refused input must leave the term alone, and a comparison value is either evaluated in a
 * character sheet or kept as typed for a data sheet.
 */
#include "datasheets/requirement_editor_form.h"

#include "expr/symbol_table.h"
#include "rules/requirement_lines.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Tells whether a control is usable in the given mode, by looking it up in the list of controls
// for that mode.
bool enables(int mode, int control) {
    const std::span<const int> controls = requirementEditorControls(mode);
    return std::find(controls.begin(), controls.end(), control) != controls.end();
}

RequirementTerm parsed(const char* text) {
    RequirementTerm term;
    EXPECT_NE(parseRequirementTerm(nullptr, nullptr, text, term), nullptr) << text;
    return term;
}

// The text leaves out negation, so tests that care about it also ask isNegated().
std::string formatted(const RequirementTerm& term) {
    std::string text;
    EXPECT_EQ(formatPrereq(term, text, kReqFormatSize), 1);
    return text;
}

TEST(RequirementEditorFormTest, ValueBoxSwitchesEachFormToItsComparingForm) {
    // Each row gives the mode without and with the value box ticked. The last row also ticks the
    // option box, which a counting form must ignore.
    const struct {
        int form, countForm;
        bool option;
        int without, with;
    } cases[] = {
        {kEditorItemForm, kEditorInList, false, kEditItem, kEditItemValue},
        {kEditorItemForm, kEditorInList, true, kEditItemOption, kEditItemOptionValue},
        {kEditorCountForm, kEditorInList, false, kEditCount, kEditCountValue},
        {kEditorCountForm, kEditorInCategory, false, kEditCategoryCount, kEditCategoryCountValue},
        {kEditorCountForm, kEditorOfCategories, true, kEditCategories, kEditCategoriesValue},
    };
    for (const auto& c : cases) {
        RequirementEditorFields fields;
        fields.form = c.form;
        fields.countForm = c.countForm;
        fields.option = c.option;
        EXPECT_EQ(requirementEditorMode(fields), c.without);
        fields.value = true;
        EXPECT_EQ(requirementEditorMode(fields), c.with);
        // The operator and the value go together: both are disabled in the plain mode and enabled
        // in the comparing one.
        for (int control : {kEditorOperator, kEditorValue}) {
            EXPECT_FALSE(enables(c.without, control)) << c.without;
            EXPECT_TRUE(enables(c.with, control)) << c.with;
        }
        EXPECT_EQ(enables(c.with, kEditorOption), c.form == kEditorItemForm && c.option);
        EXPECT_EQ(enables(c.with, kEditorCount), c.form == kEditorCountForm);
    }
    RequirementEditorFields expression;
    expression.form = kEditorExpressionForm;
    // An expression carries its own comparison, so ticking these boxes changes neither the mode
    // nor its single control.
    expression.value = expression.option = true;
    EXPECT_EQ(requirementEditorMode(expression), kEditExpression);
    EXPECT_TRUE(std::ranges::equal(requirementEditorControls(kEditExpression),
                                   std::vector<int>{kEditorExpression}));
}

TEST(RequirementEditorFormTest, OkWaitsForWhatEachFormNeeds) {
    // Fills in an item and a count for every form, so each check below has to add or clear just
    // the field it is about.
    auto fields = [](int form, int countForm) {
        RequirementEditorFields f;
        f.form = form;
        f.countForm = countForm;
        f.item = "Sword";
        f.count = "2";
        return f;
    };
    RequirementEditorFields item = fields(kEditorItemForm, 0);
    EXPECT_TRUE(requirementEditorComplete(item, false));
    item.value = true;
    item.valueText = "3";
    EXPECT_FALSE(requirementEditorComplete(item, false)); // no operator chosen
    item.op = kReqGreater;
    EXPECT_TRUE(requirementEditorComplete(item, false));
    item.option = true;
    EXPECT_FALSE(requirementEditorComplete(item, false));
    item.optionName = "Edge";
    EXPECT_TRUE(requirementEditorComplete(item, false));
    // The item name is still required when the value and option parts are complete.
    item.item.clear();
    EXPECT_FALSE(requirementEditorComplete(item, false));

    RequirementEditorFields expression = fields(kEditorExpressionForm, 0);
    EXPECT_FALSE(requirementEditorComplete(expression, false));
    expression.expression = "str>10";
    EXPECT_TRUE(requirementEditorComplete(expression, false));

    for (int countForm : {kEditorInList, kEditorInCategory, kEditorOfCategories}) {
        RequirementEditorFields count = fields(kEditorCountForm, countForm);
        count.category = "Combat";
        count.categories = "2";
        // Counting needs a window to count in. The second argument makes up for an empty window
        // field; without it the field must be filled. The item form above has no such need.
        EXPECT_FALSE(requirementEditorComplete(count, false)) << countForm; // no window
        EXPECT_TRUE(requirementEditorComplete(count, true)) << countForm;
        count.window = "Skills";
        EXPECT_TRUE(requirementEditorComplete(count, false)) << countForm;
        // An available window does not excuse a missing count.
        count.count.clear();
        EXPECT_FALSE(requirementEditorComplete(count, true)) << countForm;
    }
    // Everything is filled in but the category, which this form cannot do without.
    RequirementEditorFields inCategory = fields(kEditorCountForm, kEditorInCategory);
    inCategory.window = "Skills";
    EXPECT_FALSE(requirementEditorComplete(inCategory, false));
}

TEST(RequirementEditorFormTest, EveryFormOfTermComesBackThroughTheFields) {
    // One text for each shape of term: expression, item with and without window, value and option,
    // the counts, and a message after "::".
    const char* texts[] = {
        "$str > 10::Too weak",
        "Sword",
        "Skills:Riding",
        "Skills:Sword>=12",
        "Weapons:Sword@@*Edge",
        "Ring@@Gem<3",
        "#2,Skills",
        "#2,Skills:Combat<10",
        "#3,2,Weapons>5",
        "#1,Skills:Combat",
        "Bow=1::Needs a bow",
    };
    const std::vector<std::string> windows = {"Skills", "Weapons"};
    for (const char* text : texts) {
        const RequirementTerm original = parsed(text);
        const RequirementEditorFields fields = requirementEditorFields(original, windows, -1);
        EXPECT_TRUE(requirementEditorComplete(fields, false)) << text;
        // A fresh term, so whatever the final text shows must have come through the fields and not
        // from the original.
        RequirementTerm edited;
        RequirementEditorError error;
        ASSERT_TRUE(storeRequirementEditorFields(fields, ExprValue(0), edited, error))
            << text << error.text;
        EXPECT_EQ(formatted(edited), text);
    }
}

TEST(RequirementEditorFormTest, WindowProposedFromTheTermOrTheCurrentWindow) {
    const std::vector<std::string> windows = {"Attributes", "Skills", "Skill Points"};
    // The term's window name is matched to a real one without regard to case, and may be
    // shortened: "skill" proposes Skills rather than Skill Points.
    EXPECT_EQ(requirementEditorFields(parsed("skill:Riding"), windows, 0).window, "Skills");
    // A name that matches no window is kept as written, so opening the editor does not lose it.
    EXPECT_EQ(requirementEditorFields(parsed("Spells:Light"), windows, 0).window, "Spells");
    // A term without a window gets the current one by its index, here 2 for Skill Points; -1 means
    // there is none and leaves the field empty.
    EXPECT_EQ(requirementEditorFields(parsed("Riding"), windows, 2).window, "Skill Points");
    EXPECT_EQ(requirementEditorFields(parsed("Riding"), windows, -1).window, "");

    RequirementEditorFields fields = requirementEditorFields(parsed("Riding"), windows, 1);
    // This entry stands for no fixed window, so the stored term has an empty list and its text has
    // no prefix.
    fields.window = "(current)";
    RequirementTerm term;
    RequirementEditorError error;
    ASSERT_TRUE(storeRequirementEditorFields(fields, ExprValue(0), term, error));
    EXPECT_EQ(term.list, "");
    EXPECT_EQ(formatted(term), "Riding");
}

TEST(RequirementEditorFormTest, RefusedFieldsLeaveTheTermAsItWas) {
    // Counts must be whole numbers that fit an int: empty text, "2x" and a number of eleven digits
    // are all refused. Only the missing operator has a caption of its own.
    const struct {
        const char* count;
        const char* categories;
        int countForm;
        bool value;
        int op;
        const char* caption;
        const char* message;
    } cases[] = {
        {"two", "", kEditorInList, false, 0, "", "Invalid number of items."},
        {"", "", kEditorInCategory, false, 0, "", "Invalid number of items."},
        {"2x", "", kEditorInList, false, 0, "", "Invalid number of items."},
        {"99999999999", "", kEditorInList, false, 0, "", "Invalid number of items."},
        {"2", "some", kEditorOfCategories, false, 0, "", "Invalid number of categories."},
        {"2", "", kEditorInList, true, 0, "Missing Operator",
         "An operator must be specified for the value comparison"},
    };
    for (const auto& c : cases) {
        RequirementTerm term = parsed("!Skills:Riding::Ride first");
        RequirementEditorFields fields = requirementEditorFields(term, {}, -1);
        // The form, the count and the message are all changed before the attempt. A store that
        // wrote some fields before finding the bad one would show in the formatted term.
        fields.form = kEditorCountForm;
        fields.countForm = c.countForm;
        fields.count = c.count;
        fields.categories = c.categories;
        fields.value = c.value;
        fields.op = c.op;
        fields.valueText = "3";
        fields.message = "changed";
        RequirementEditorError error;
        EXPECT_FALSE(storeRequirementEditorFields(fields, ExprValue(0), term, error)) << c.count;
        EXPECT_EQ(error.caption, c.caption);
        EXPECT_EQ(error.text, c.message);
        EXPECT_EQ(formatted(term), "Skills:Riding::Ride first");
        // Checked separately because the formatted text would be the same for a term that lost its
        // negation.
        EXPECT_TRUE(term.isNegated());
    }
}

TEST(RequirementEditorFormTest, ChangingTheFormKeepsNegationAndDropsTheOldForm) {
    RequirementTerm term = parsed("!Weapons:Sword@@*Edge>=2");
    RequirementEditorFields fields = requirementEditorFields(term, {}, -1);
    EXPECT_TRUE(fields.singleItem);
    // Clears the option but leaves singleItem set. The flag belongs to the option, so it must not
    // outlive it in the stored term.
    fields.option = false;
    fields.value = false;
    RequirementEditorError error;
    ASSERT_TRUE(storeRequirementEditorFields(fields, ExprValue(0), term, error));
    EXPECT_EQ(formatted(term), "Weapons:Sword");
    // The form has no field for negation here, so storing has to carry it over from the term it is
    // writing to.
    EXPECT_TRUE(term.isNegated());
    EXPECT_EQ(term.flags & kReqFirstInstance, 0u);
}

TEST(RequirementEditorFormTest, ValueEvaluatedInTheSheetOrKeptAsText) {
    RulesSheet sheet;
    ItemRecord& riding = sheet.addItem("Riding");
    // With Strength at 12, the text "Strength+2" comes to 14 when it is evaluated in this sheet.
    ASSERT_NE(defineVariable(*sheet.sheet.symbols, "Strength", "12", nullptr, nullptr, nullptr),
              nullptr);
    RequirementEditorFields fields = requirementEditorFields(parsed("Skills:Riding"), {}, -1);
    fields.value = true;
    fields.op = kReqGreaterEqual;
    fields.valueText = "Strength+2";

    ExprValue value;
    std::string error;
    ASSERT_TRUE(
        evaluateRequirementEditorValue(&sheet.sheet, &riding, fields.valueText, value, error));
    RequirementTerm term;
    RequirementEditorError refused;
    ASSERT_TRUE(storeRequirementEditorFields(fields, value, term, refused));
    // The term holds the number worked out beforehand, not the formula, and its description shows
    // that number.
    EXPECT_EQ(term.value, ExprValue(14));
    EXPECT_EQ(describeRequirementTerm(term, nullptr), "Skills: Riding >= 14");

    // A data sheet's item: the text is what the term keeps and shows.
    ASSERT_TRUE(evaluateRequirementEditorValue(nullptr, &riding, fields.valueText, value, error));
    // Storing over the term from the first half also shows that the 14 is replaced and not kept
    // beside the text.
    ASSERT_TRUE(storeRequirementEditorFields(fields, value, term, refused));
    // There is no character to evaluate Strength for, so the description is asked to show the text
    // instead of a value.
    EXPECT_EQ(describeRequirementTerm(term, nullptr, RequirementValues::keepText),
              "Skills: Riding >= Strength+2");
    EXPECT_EQ(formatted(term), "Skills:Riding>=Strength+2");

    fields.valueText = "Strength+";
    EXPECT_FALSE(
        evaluateRequirementEditorValue(&sheet.sheet, &riding, fields.valueText, value, error));
    EXPECT_FALSE(error.empty());
    // A failed evaluation gives an error text and resets the value to 0, so no earlier result can
    // be stored by mistake.
    EXPECT_EQ(value, ExprValue(0));
}

} // namespace
