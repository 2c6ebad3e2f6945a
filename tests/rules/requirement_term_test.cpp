/*
 * Checks how requirement texts are read into terms and written back. parseAll hands the rest
 * returned by each parse to the next one until the text ends or a parse fails with null, and
 * formatAll joins the formatted terms again. Around that round trip the tests pin down the fields
 * of each form, the connectors, the length limits and the error messages. One recorder serves a
 * whole test, so loops that expect a message clear it for each case.
 */
#include "rules/requirement_term.h"

#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests compare just this start of the message, which leaves the remainder free to vary.
const std::string kSyntaxError = "Syntax error in requirement: ";

class RequirementTermTest : public ::testing::Test {
  protected:
    // Skills is the sheet's first list and Weapons its second, the order that lists[1] relies on
    // below.
    RequirementTermTest() {
        sheet.list->name = "Skills";
        sheet.addList("Weapons");
    }

    // Every term of the text; the message texts shown land in recorder.
    std::vector<RequirementTerm> parseAll(const std::string& text) {
        std::vector<RequirementTerm> terms;
        const char* rest = text.c_str();
        while (rest != nullptr && *rest != '\0') {
            RequirementTerm term;
            // A term whose parse failed is not kept, so a damaged text yields the terms read
            // before the damage.
            rest = parseRequirementTerm(&sheet.sheet, nullptr, rest, term);
            if (rest != nullptr)
                terms.push_back(std::move(term));
        }
        return terms;
    }

    // The text written back term by term, "!" and separators included.
    std::string formatAll(const std::vector<RequirementTerm>& terms) {
        std::string text;
        for (const RequirementTerm& term : terms) {
            std::string one;
            // formatPrereq writes neither the negation nor the connector, so both are put back
            // here. The last term's kReqEnd adds nothing.
            EXPECT_EQ(formatPrereq(term, one, kReqFormatSize), 1);
            text += (term.isNegated() ? "!" : "") + one;
            if (term.connector == kReqAnd)
                text += ";";
            else if (term.connector == kReqOr)
                text += "|";
            else if (term.connector == kReqThen)
                text += "~";
        }
        return text;
    }

    RulesSheet sheet;
    MessageRecorder recorder;
};

TEST_F(RequirementTermTest, FormattedTermsReadBackAsWritten) {
    // The texts are in the formatter's own spelling, since others would come back changed: a
    // shortened list name returns in full, and spaces around an operator are not kept in the
    // fields. "$str > 10" keeps its spaces because an expression is stored as written.
    const char* texts[] = {
        "Sword",
        "Skills:Sword",
        "Skills:Sword>=12|Weapons:Axe<3~Bow",
        "#2,Skills",
        "!#2,Skills:Combat>=12::Too many",
        "#3,2,Weapons>5",
        "Weapons:Sword@@*Quality>=2",
        "Sword@@Quality;!Axe",
        "$str > 10::Too weak\\; train first",
        "Rope\\;Net\\|Bola\\~Sling\\\\Dart",
        "Bow=1;Bow<=2;Bow>3",
        "Weapons:Sword@@Edge::$\"needs \" \\! \"edge\"",
    };
    for (const char* text : texts) {
        EXPECT_EQ(formatAll(parseAll(text)), text);
        EXPECT_TRUE(recorder.messages().empty()) << text;
    }
}

TEST_F(RequirementTermTest, FieldsOfEachForm) {
    // "Sk" is completed to Skills, while the unknown Nowhere stays as written. In "#3,
    // 2,Advantages" the space keeps 2 from being read as a number, so it becomes part of the list
    // name. "Sword@@" names no option and remains a plain item. The "<" in "$a<b" belongs to the
    // expression, so op stays 0. A lone backslash at the end is dropped.
    const struct {
        const char* text;
        int32_t kind;
        uint32_t flags;
        int32_t count, categories;
        const char *list, *category, *item, *option;
        int32_t op;
        const char *valueText, *message;
    } cases[] = {
        {"!#2,Sk:Combat>=12::Too many", kReqCategoryCount, kReqNegated, 2, 0, "Skills", "Combat",
         "", "", kReqGreaterEqual, "12", "Too many"},
        {"#3,2,Advantages", kReqCategories, 0, 3, 2, "Advantages", "", "", "", 0, "", ""},
        {"#3, 2,Advantages", kReqCount, 0, 3, 0, " 2,Advantages", "", "", "", 0, "", ""},
        {"Weapons:Sword@@*Quality >= 2", kReqItemOption, kReqFirstInstance, 0, 0, "Weapons", "",
         "Sword", "Quality", kReqGreaterEqual, "2", ""},
        {"Sword@@", kReqItem, 0, 0, 0, "", "", "Sword@@", "", 0, "", ""},
        {"Rope\\;Net", kReqItem, 0, 0, 0, "", "", "Rope;Net", "", 0, "", ""},
        {"Nowhere:Bow<5", kReqItemValue, 0, 0, 0, "Nowhere", "", "Bow", "", kReqLess, "5", ""},
        {"Bow = -5", kReqItemValue, 0, 0, 0, "", "", "Bow", "", kReqEqual, "-5", ""},
        {"$a<b", kReqExpression, 0, 0, 0, "", "", "a<b", "", 0, "", ""},
        {"#-1,Skills>2", kReqCount, 0, -1, 0, "Skills", "", "", "", kReqGreater, "2", ""},
        {"Axe\\", kReqItem, 0, 0, 0, "", "", "Axe", "", 0, "", ""},
    };
    for (const auto& c : cases) {
        RequirementTerm term;
        const char* rest = parseRequirementTerm(&sheet.sheet, nullptr, c.text, term);
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(*rest, '\0') << c.text;
        EXPECT_EQ(term.connector, kReqEnd) << c.text;
        EXPECT_EQ(term.kind, c.kind) << c.text;
        EXPECT_EQ(term.flags, c.flags) << c.text;
        EXPECT_EQ(term.count, c.count) << c.text;
        EXPECT_EQ(term.categories, c.categories) << c.text;
        EXPECT_EQ(term.list, c.list) << c.text;
        EXPECT_EQ(term.category, c.category) << c.text;
        EXPECT_EQ(term.item, c.item) << c.text;
        EXPECT_EQ(term.option, c.option) << c.text;
        EXPECT_EQ(term.op, c.op) << c.text;
        EXPECT_EQ(term.valueText, c.valueText) << c.text;
        EXPECT_EQ(term.message, c.message) << c.text;
    }
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RequirementTermTest, ResolvedNamesAndValues) {
    RequirementTerm term;
    // "we" finds Weapons by its beginning and without regard to case, and 3*4 is evaluated to 12.
    parseRequirementTerm(&sheet.sheet, nullptr, "#2,we:Edged>=3*4", term);
    EXPECT_EQ(term.listRecord, &sheet.sheet.lists[1]);
    EXPECT_EQ(term.value, ExprValue(12));
    // The term is reused on purpose: the record found by the parse before must not survive when
    // the list is unknown.
    parseRequirementTerm(&sheet.sheet, nullptr, "Nowhere:Bow", term);
    EXPECT_EQ(term.listRecord, nullptr);
    parseRequirementTerm(&sheet.sheet, nullptr, "Bow=\"sharp\"", term);
    EXPECT_EQ(term.value, ExprValue("sharp"));
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RequirementTermTest, SeparatorsAndConnectors) {
    // Separators before the first term are skipped, but "||" further on produces a term with an
    // empty name. Each connector is the one that follows its term, so D has the first "|" and the
    // empty term the second.
    const std::vector<RequirementTerm> terms = parseAll(";;A;B|C~D||E");
    const struct {
        const char* item;
        int32_t connector;
    } expected[] = {{"A", kReqAnd}, {"B", kReqOr}, {"C", kReqThen},
                    {"D", kReqOr},  {"", kReqOr},  {"E", kReqEnd}};
    ASSERT_EQ(terms.size(), std::size(expected));
    for (std::size_t i = 0; i < terms.size(); ++i) {
        EXPECT_EQ(terms[i].item, expected[i].item) << i;
        EXPECT_EQ(terms[i].connector, expected[i].connector) << i;
    }
    RequirementTerm term;
    const char* text = "A;";
    const char* rest = parseRequirementTerm(&sheet.sheet, nullptr, text, term);
    // A trailing ";" still sets the connector although nothing follows. The end of a text is
    // therefore told by the rest, not by the connector.
    EXPECT_EQ(term.connector, kReqAnd);
    EXPECT_EQ(rest, text + 2);
}

TEST_F(RequirementTermTest, DamagedTextsGiveOneSyntaxError) {
    // One character over the limit; a body of exactly kReqMaxBody is still accepted.
    const std::string tooLong(kReqMaxBody + 1, 'x');
    const std::string texts[] = {
        "!",
        "#2 ,Skills",
        "#,Skills",
        "#x,Skills",
        "::Only a message",
        "!::Negated message",
        "#2,3 ,Skills",
        "#+,Skills",
        tooLong,
        "#1," + tooLong,
        "A;" + tooLong,
    };
    for (const std::string& text : texts) {
        recorder.clear();
        const char* start = text.c_str();
        RequirementTerm term;
        const char* rest = start;
        // Damage may come after a good term, as in "A;" before an overlong body, so the whole text
        // is read. Null at the end means failure, where a pointer to the terminator would mean
        // success.
        while (rest != nullptr && *rest != '\0')
            rest = parseRequirementTerm(&sheet.sheet, nullptr, rest, term);
        EXPECT_EQ(rest, nullptr) << text;
        ASSERT_EQ(recorder.texts().size(), 1u) << text;
        // rfind with position 0 can match just at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(recorder.texts()[0].rfind(kSyntaxError, 0), 0u) << text;
    }
}

TEST_F(RequirementTermTest, OverlongFieldsAreBounded) {
    // Each name is longer than its field's limit. Such names are cut without a message, unlike an
    // overlong body, which is a syntax error.
    const std::string longList(40, 'L');
    const std::string longCategory(80, 'C');
    const std::string longOption(200, 'O');
    const std::string longMessage(600, 'M');
    RequirementTerm term;
    // The text is a temporary that is gone after this statement, so the term has to hold its own
    // copies.
    parseRequirementTerm(&sheet.sheet, nullptr, ("#1," + longList + ":" + longCategory).c_str(),
                         term);
    EXPECT_EQ(term.list, longList.substr(0, kReqMaxList));
    EXPECT_EQ(term.category, longCategory.substr(0, kReqMaxCategory));
    parseRequirementTerm(&sheet.sheet, nullptr,
                         (longList + ":Sword@@" + longOption + "::" + longMessage).c_str(), term);
    EXPECT_EQ(term.kind, kReqItemOption);
    EXPECT_EQ(term.list, longList.substr(0, kReqMaxList));
    EXPECT_EQ(term.option, longOption.substr(0, kReqMaxOption));
    EXPECT_EQ(term.message, longMessage.substr(0, kReqMaxMessage));
    EXPECT_TRUE(recorder.messages().empty());

    // The formatter keeps its work text and the caller's capacity.
    std::string out;
    // Asking for 1000 does not raise the formatter's own limit. The size is one below
    // kReqFormatSize because a place is kept free at the end.
    ASSERT_EQ(formatPrereq(term, out, 1000), 1);
    EXPECT_EQ(out.size(), kReqFormatSize - 1);
    term.item = "ab;c";
    term.message.clear();
    term.list.clear();
    term.option.clear();
    term.kind = kReqItem;
    // A capacity of 4 leaves room for three characters. "ab" and the two of the escaped ";" need
    // four, and half an escape would change how the text reads back, so the output stops at "ab".
    ASSERT_EQ(formatPrereq(term, out, 4), 1);
    EXPECT_EQ(out, "ab"); // the escaped ";" does not fit whole
}

TEST_F(RequirementTermTest, ComparisonValuesRawOrEvaluated) {
    RequirementTerm term;
    // With keepText the right side is stored but not evaluated, so value keeps its default of 0
    // and the name Strength causes no message.
    parseRequirementTerm(&sheet.sheet, nullptr, "Str>=Strength+2", term,
                         RequirementValues::keepText);
    EXPECT_EQ(term.kind, kReqItemValue);
    EXPECT_EQ(term.valueText, "Strength+2");
    EXPECT_EQ(term.value, ExprValue(0));
    EXPECT_TRUE(recorder.messages().empty());

    // A value that cannot be evaluated costs the term its comparison: after one message it is a
    // plain item term, which asks for presence alone. The operator and value text of the parse
    // before must be gone too.
    parseRequirementTerm(&sheet.sheet, nullptr, "Str>=(1+", term);
    EXPECT_EQ(term.kind, kReqItem);
    EXPECT_EQ(term.item, "Str");
    EXPECT_EQ(term.op, kReqNoOperator);
    EXPECT_EQ(term.valueText, "");
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(RequirementTermTest, FormatterRefusesIncompleteTerms) {
    // A category count needs both names, so each is left out in turn. kReqExcludedBy is a kind the
    // formatter has no text for, and it is refused even with a list name.
    const struct {
        int32_t kind;
        const char *list, *category;
        const char* message;
    } cases[] = {
        {kReqCount, "", "", "List name missing"},
        {kReqCategories, "", "", "List name missing"},
        {kReqCategoryCount, "Skills", "", "Category or list name missing"},
        {kReqCategoryCount, "", "Combat", "Category or list name missing"},
        {kReqExcludedBy, "Skills", "", "Internal Error in formatPrereq"},
    };
    for (const auto& c : cases) {
        recorder.clear();
        RequirementTerm term;
        term.kind = c.kind;
        term.list = c.list;
        term.category = c.category;
        std::string out;
        EXPECT_EQ(formatPrereq(term, out, kReqFormatSize), 0) << c.message;
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.message});
    }
    recorder.clear();
    // 7 is no operator. The function reports it and still returns a printable text, so callers
    // need not expect null.
    EXPECT_STREQ(requirementOperatorText(7), "??");
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"error in formatPrereq"});
}

// A plain first term gives the name a parse of it looks up in the list
// checked; any term a parse would read otherwise gives no name.
TEST_F(RequirementTermTest, PlainItemNamesAreThoseTheParseLooksUp) {
    // Leading separators and a "!" are passed over, but spaces belong to the name. An escape gives
    // no name even though the parser could read one. The last two rows sit on either side of the
    // length limit.
    const struct {
        std::string text;
        std::string name;
    } cases[] = {
        {"Sword", "Sword"},
        {"!Long Bow;Axe", "Long Bow"},
        {";;Bow|Axe", "Bow"},
        {"Bow~Axe", "Bow"},
        {" Bow ", " Bow "},
        {"Axe;", "Axe"},
        {"", ""},
        {";", ""},
        {"!", ""},
        {"Bow>=3", ""},
        {"Skills:Bow", ""},
        {"Bow::Needs a bow", ""},
        {"Bo\\;w", ""},
        {"Bow@@Quality", ""},
        {"$1", ""},
        {"!#2,Skills", ""},
        {std::string(kReqMaxBody, 'x'), std::string(kReqMaxBody, 'x')},
        {std::string(kReqMaxBody + 1, 'x'), ""},
    };
    for (const auto& [text, name] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(plainItemTermName(text), name);
        // Without a name there is nothing to compare, and some of these texts, such as "!", do not
        // parse at all.
        if (name.empty())
            continue;
        RequirementTerm term;
        // Parsing the same text ties the shortcut to the parser: if the two drift apart, the kind,
        // item or list check fails.
        ASSERT_NE(parseRequirementTermNames(&sheet.sheet, text.c_str(), term), nullptr);
        EXPECT_EQ(term.kind, kReqItem);
        EXPECT_EQ(term.item, name);
        EXPECT_TRUE(term.list.empty());
    }
}

} // namespace
