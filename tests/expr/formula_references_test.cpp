/*
 * Checks the expansion that replaces references inside a formula's text with their values: options
 * and computed expressions between backquotes, item fields between @ signs. The expansion works on
 * the text in place and goes over it again while values bring in new references, so
 * self-references have to be caught. A fake resolver answers its lookups from maps that each test
 * fills, and can start a nested expansion itself. The fixture offers one helper for expansions
 * that succeed and one that hands back the status of those that may fail.
 */
#include "expr/formula_references.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Makes an item that serves as a map key only; nothing here reads through the pointer.
ItemRecord* fakeItem(uintptr_t tag) {
    return reinterpret_cast<ItemRecord*>(tag);
}

ItemRecord* const kItem = fakeItem(0x10);
ItemRecord* const kOther = fakeItem(0x20);

// Options and fields per item; the expansion of an expression option runs a
// nested expansion of its text, as the option code does.
class FakeResolver : public FormulaReferenceResolver {
  public:
    SymbolTable* sheetTable(ItemRecord*) override { return table; }
    OptionReference findOptionValue(ItemRecord* item, const std::string& name,
                                    std::string& value) override {
        // Expression options are looked up first and by name alone, whichever item asks. The
        // nested call comes back to this same resolver, so an option naming itself recurses here
        // instead of taking another pass over the text.
        if (auto found = expressionOptions.find(name); found != expressionOptions.end()) {
            value = found->second;
            return expandFormulaReferences(*this, item, value, nullptr, true, false)
                       ? OptionReference::kExpression
                       : OptionReference::kFailed;
        }
        // Indexing the outer map adds an empty entry for an item it does not know, so such an item
        // simply has no options.
        auto found = options[item].find(name);
        if (found == options[item].end())
            return OptionReference::kNotFound;
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the text begins with "?+0". The option "?+0;2" therefore reads as "0".
        value = found->second.rfind("?+0", 0) == 0 ? "0" : found->second;
        return OptionReference::kValue;
    }
    // An empty field still counts as found. The difference shows in the results: an empty field
    // expands to 0, a missing one makes the expansion fail.
    bool findFieldText(ItemRecord* item, const std::string& field, std::string& text) override {
        auto found = fields[item].find(field);
        if (found == fields[item].end())
            return false;
        text = found->second;
        return true;
    }

    // Stays null until a test sets it, and an expression reference then reads as 0.
    SymbolTable* table = nullptr;
    std::map<ItemRecord*, std::map<std::string, std::string>> options;
    std::map<std::string, std::string> expressionOptions;
    std::map<ItemRecord*, std::map<std::string, std::string>> fields;
};

class FormulaReferencesTest : public testing::Test {
  protected:
    // Takes the text by value because the expansion overwrites it, and expects status 1, so a
    // failure is reported even where the text happens to match.
    std::string expand(std::string text, bool parenthesize = true, bool fields = false,
                       ItemRecord* second = nullptr) {
        EXPECT_EQ(expandFormulaReferences(resolver, kItem, text, second, parenthesize, fields), 1)
            << text;
        return text;
    }
    // Returns the status unchecked and changes the caller's text, so that a test can see what a
    // failed expansion left there.
    int fails(std::string& text, bool fields = false) {
        return expandFormulaReferences(resolver, kItem, text, nullptr, true, fields);
    }

    SymbolTable table;
    FakeResolver resolver;
};

// A value with more than letters, digits, underscores and blanks gets parentheses, so "`bonus`*2"
// doubles all of 1+1; a ~ after the backquote leaves them off. The choice falls on the value as
// fetched: "`chain`" brings in "`level`", is wrapped for its backquotes, and ends as (3). The mark
// ## vanishes and joins its neighbours. Fields are left alone inside quotes.
TEST_F(FormulaReferencesTest, ExpandsOptionsExpressionsAndFields) {
    resolver.table = &table;
    resolver.options[kItem] = {{"level", "3"},    {"bonus", "1+1"},     {"off", "?+0;2"},
                               {"word", "sharp"}, {"chain", "`level`"}, {"neg", "-2"}};
    // The other item holds different values although no row passes it: "`!level`" without a second
    // item must fall back to 3, not find this 7.
    resolver.options[kOther] = {{"level", "7"}};
    resolver.fields[kItem] = {{"name", "Sword"}, {"empty", ""}, {"b", "B"}};
    resolver.fields[kOther] = {{"name", "Axe"}};
    struct Case {
        const char* text;
        const char* expanded;
        bool parenthesize;
        bool fields;
    } cases[] = {
        {"`level`+1", "3+1", true, false},
        {"`bonus`*2", "(1+1)*2", true, false},
        {"`bonus`*2", "1+1*2", false, false},
        {"`~bonus`*2", "1+1*2", true, false},
        {"`off`", "0", true, false},
        {"`unknown`+1", "0+1", true, false},
        {"`word`", "sharp", true, false},
        {"`chain`*2", "(3)*2", true, false},
        {"`chain`*2", "3*2", false, false},
        {"`neg`", "(-2)", true, false},
        {"`!level`", "3", true, false},
        {"`$2*3`", "6", true, false},
        {"`~$1-2`", "-1", true, false},
        {"`$1-2`", "(-1)", true, false},
        {"`$1-2`", "-1", false, false},
        {"`$'text'`", "text", true, false},
        {"a##b", "ab", true, false},
        {"`level`##0", "30", true, false},
        {"@name@ is @!name@", "Sword is Sword", true, true},
        {"@*name@", "Sword", true, true},
        {"@empty@", "0", true, true},
        {"'a@b@c' @b@", "'a@b@c' B", true, true},
        {"\"x@b@\"", "\"x@b@\"", true, true},
        {"1 @ 2", "1 @ 2", true, true},
        {"@name@", "@name@", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand(c.text, c.parenthesize, c.fields), c.expanded) << c.text;
}

TEST_F(FormulaReferencesTest, TheSecondContextIsReachedWithAnExclamationMark) {
    resolver.options[kItem] = {{"level", "3"}};
    resolver.options[kOther] = {{"level", "7"}};
    resolver.fields[kItem] = {{"name", "Sword"}};
    resolver.fields[kOther] = {{"name", "Axe"}};
    EXPECT_EQ(expand("`level`+`!level`", true, false, kOther), "3+7");
    EXPECT_EQ(expand("@name@/@!name@", true, true, kOther), "Sword/Axe");
}

TEST_F(FormulaReferencesTest, ExpressionReferencesWithoutATableReadZero) {
    // The fixture has a table, but the resolver was not given it. The reference still counts as a
    // success.
    EXPECT_EQ(expand("`$2*3`+1"), "0+1");
}

TEST_F(FormulaReferencesTest, FailuresLeaveTheTextOfTheCompletedPasses) {
    resolver.table = &table;
    resolver.options[kItem] = {{"level", "3"}, {"open", "`level"}};
    // The first reference could be resolved, yet the text comes back whole: a pass that meets an
    // unclosed backquote is not kept.
    std::string text = "`level` + `level";
    EXPECT_EQ(fails(text), 0);
    EXPECT_EQ(text, "`level` + `level");

    // The first pass completes and puts in "(`level)"; the second meets the lone backquote and
    // fails, so the text shows the first pass alone.
    text = "`open` + 1";
    EXPECT_EQ(fails(text), 0);
    EXPECT_EQ(text, "(`level) + 1");

    text = "'unclosed @level@";
    EXPECT_EQ(fails(text, true), 0);

    text = "@nofield@";
    EXPECT_EQ(fails(text, true), 0);

    MessageRecorder recorder;
    text = "`$1+`";
    EXPECT_EQ(fails(text), 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.messages()[0].text.find("(1+)"), std::string::npos);
}

TEST_F(FormulaReferencesTest, SelfReferencesFailInsteadOfRunningForever) {
    // Four ways never to finish: a text that stays the same, one that doubles with each pass, two
    // options that swap places, and one that recurses through the resolver. Each must end in a
    // single message, the nested one included.
    resolver.options[kItem] = {
        {"same", "`same`"}, {"grows", "`grows`+`grows`"}, {"a", "`b`"}, {"b", "`a`"}};
    resolver.expressionOptions = {{"itself", "`itself`+1"}};
    for (const char* reference : {"`same`", "`grows`", "`a`", "`itself`"}) {
        MessageRecorder recorder;
        std::string text = reference;
        EXPECT_EQ(fails(text), 0) << reference;
        EXPECT_EQ(recorder.messages().size(), 1u) << reference;
    }
}

// The accented letter \xE9 counts as a letter, but a decimal point does not count as part of a
// number, so 1.5 is wrapped.
TEST(NeedsParenthesesTest, OnlyLettersDigitsUnderscoresAndBlanksNeedNone) {
    EXPECT_FALSE(needsParentheses("abc_12 x"));
    EXPECT_FALSE(needsParentheses("\xE9t\xE9"));
    EXPECT_FALSE(needsParentheses(""));
    EXPECT_TRUE(needsParentheses("1+1"));
    EXPECT_TRUE(needsParentheses("-1"));
    EXPECT_TRUE(needsParentheses("1.5"));
}

} // namespace
