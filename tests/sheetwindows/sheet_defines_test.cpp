/*
 * Checks the editing of a sheet's defines, which are variables, functions and arrays written as
 * text. Each define lives in two places, as an entry in the sheet's ordered list and as a compiled
 * symbol in its table, and most tests check that an edit or a refusal leaves both in the expected
 * state. The order of the list matters, since functions and arrays must stand before their users.
 * The recorder supplies the answers to questions and keeps the messages, so a test sets an answer
 * before the call that asks.
 */
#include "sheetwindows/sheet_defines.h"

#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_table.h"
#include "sheet/character_sheet.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

class SheetDefinesTest : public testing::Test {
  protected:
    SheetDefinesTest() { sheet.symbols = createSymbolTable(); }

    // A define as the sheet reader keeps and compiles it.
    void read(int32_t kind, const std::string& name, const std::string& text) {
        // The text of a function or array repeats its header before the definition, while a
        // variable's text is the initial value alone. Appending here does not mark the sheet as
        // modified, which later tests rely on.
        DataSheetDefine define{kind, name, text};
        EXPECT_NE(compileDefine(*sheet.symbols, define), nullptr) << name;
        sheet.defines.push_back(define);
    }

    std::string value(const std::string& formula) {
        ExprValue result;
        // A result of 0 means that the formula was evaluated without an error.
        EXPECT_EQ(parseExp(sheet.symbols.get(), formula, result), 0) << formula;
        std::string text;
        formatValueToString(result, text);
        return text;
    }

    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const DataSheetDefine& define : sheet.defines)
            names.push_back(listedDefineName(define));
        return names;
    }

    CharacterSheet sheet;
    MessageRecorder messages;
};

TEST_F(SheetDefinesTest, TheListShowsHeadersAndTheClipboardNameEqualsDefinition) {
    read(kKeywordVar, "might", "10");
    read(kKeywordFunc, "bonus", "bonus(a) (a-10)/2");
    read(kKeywordArray, "ranks", "ranks[3] \"Novice\",\"Adept\",\"Master\"");
    EXPECT_EQ(listed(), (std::vector<std::string>{"might", "bonus(a)", "ranks[3]"}));
    // The header kept in the text is not repeated: the '=' takes the place of the blank between
    // header and definition.
    EXPECT_EQ(defineClipboardText(sheet.defines[1]), "bonus(a)=(a-10)/2");
    EXPECT_EQ(splitArrayElements(defineDefinition(sheet.defines[2])),
              (std::vector<std::string>{"\"Novice\"", "\"Adept\"", "\"Master\""}));
    // A comma inside quotes does not split, a quote of the other kind is ordinary text, and blanks
    // around an element are dropped.
    EXPECT_EQ(splitArrayElements("1, 'a,b' ,\"c'd\""),
              (std::vector<std::string>{"1", "'a,b'", "\"c'd\""}));
    for (const DataSheetDefine& define : sheet.defines)
        EXPECT_NE(defineSymbol(sheet, define), nullptr) << define.name;
}

TEST_F(SheetDefinesTest, SavingUnchangedTextsChangesNothingAndTheFileFormKeepsTheHeader) {
    read(kKeywordFunc, "bonus", "bonus(a) (a-10)/2");
    read(kKeywordArray, "ranks", "ranks[3] \"Novice\",\"Adept\",\"Master\"");
    // The same text is passed back, so saving succeeds with 1 but must not mark the sheet as
    // modified.
    EXPECT_EQ(saveDefinition(sheet, sheet.defines[0], "bonus(a)", "(a-10)/2"), 1);
    EXPECT_EQ(saveArrayDefinition(sheet, sheet.defines[1], "ranks",
                                  splitArrayElements(defineDefinition(sheet.defines[1]))),
              1);
    EXPECT_FALSE(sheet.flags & kSheetModified);

    EXPECT_EQ(saveDefinition(sheet, sheet.defines[0], "bonus(a)", "(a-10)/3"), 1);
    // The entry's name stays without parameters, while its text gets the full header again.
    EXPECT_EQ(sheet.defines[0].name, "bonus");
    EXPECT_EQ(sheet.defines[0].text, "bonus(a) (a-10)/3");
    // The new divisor is in use at once: (16 - 10) / 3 = 2, where the old one gave 3.
    EXPECT_EQ(value("bonus(16)"), "2");
    EXPECT_EQ(saveArrayDefinition(sheet, sheet.defines[1], "ranks", {"1", "2"}), 1);
    // The size in the header follows the number of elements, so three becomes two. Indices start
    // at 1, which makes ranks[2] the last element.
    EXPECT_EQ(sheet.defines[1].text, "ranks[2] 1,2");
    EXPECT_EQ(value("ranks[2]"), "2");
    EXPECT_TRUE(sheet.flags & kSheetModified);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SheetDefinesTest, AVariablesNewInitialValueWaitsButANewNameIsDefinedAtOnce) {
    read(kKeywordVar, "might", "10");
    EXPECT_EQ(saveDefinition(sheet, sheet.defines[0], "might", "12"), 1);
    EXPECT_EQ(sheet.defines[0].text, "12");
    // The list already has 12, but the symbol keeps its current value while the name is unchanged.
    EXPECT_EQ(value("might"), "10");

    EXPECT_EQ(saveDefinition(sheet, sheet.defines[0], "strength", "14"), 1);
    // A new name has no symbol yet, so it is defined with its initial value, and the old name
    // leaves the table.
    EXPECT_EQ(value("strength"), "14");
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "might"), nullptr);
}

TEST_F(SheetDefinesTest, RefusalsLeaveTheListAndTheTableAsTheyWere) {
    read(kKeywordVar, "might", "10");
    read(kKeywordVar, "wits", "8");
    read(kKeywordFunc, "bonus", "bonus(a) (a-10)/2");
    read(kKeywordArray, "ranks", "ranks[2] 1,2");
    const std::vector<DataSheetDefine> before = sheet.defines;
    // The define is an index in the order read above. An empty message means that its wording is
    // not compared; exactly one message is still required.
    struct Case {
        std::size_t define;
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {0, "wits", "1", "Variable wits is already defined."},
        {0, "might", "1+", ""},
        {0, "two words", "1", "Illegal name: 'two words'"},
        {2, "might(a)", "a", "Function might is already defined."},
        {2, "bonus(a", "a", ""},
    };
    // The cases share one sheet without a reset, so a refusal that changed something would also
    // disturb the cases after it.
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(saveDefinition(sheet, sheet.defines[c.define], c.name, c.text), 0) << c.name;
        ASSERT_EQ(messages.texts().size(), 1u) << c.name;
        if (!c.message.empty()) {
            // Names are unique across kinds: the function cannot become "might" because a variable
            // has that name.
            EXPECT_EQ(messages.texts()[0], c.message);
        }
    }
    messages.clear();
    EXPECT_EQ(saveArrayDefinition(sheet, sheet.defines[3], "wits", {"1"}), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Array wits is already defined."});
    // A refused array keeps its old symbol.
    EXPECT_EQ(value("ranks[2]"), "2");
    EXPECT_EQ(value("bonus(14)"), "2");
    // Comparing the whole list catches a changed kind, name or text in any entry, not just in the
    // one being saved.
    EXPECT_EQ(sheet.defines, before);
    EXPECT_FALSE(sheet.flags & kSheetModified);
}

TEST_F(SheetDefinesTest, ChangingAFunctionsParameterCountAsksFirst) {
    read(kKeywordFunc, "bonus", "bonus(a) (a-10)/2");
    // Answering No returns 0 and keeps the one-parameter definition. Yes lets the same call go
    // through, after which 2 + 3 gives 5.
    messages.answer(kAnswerNo);
    EXPECT_EQ(saveDefinition(sheet, sheet.defines[0], "bonus(a, b)", "a+b"), 0);
    EXPECT_EQ(sheet.defines[0].text, "bonus(a) (a-10)/2");
    messages.answer(kAnswerYes);
    EXPECT_EQ(saveDefinition(sheet, sheet.defines[0], "bonus(a, b)", "a+b"), 1);
    EXPECT_EQ(value("bonus(2, 3)"), "5");
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>(2, "Number of arguments has changed. Define anyway?")));
}

TEST_F(SheetDefinesTest, PastingMakesTheNameUniqueAndKeepsADefinitionThatFails) {
    read(kKeywordVar, "x", "1");
    // The name x is taken, so this becomes x0. The next paste becomes x1 and goes to the front,
    // and the array becomes x2 with its size kept. The return value is the position of the new
    // entry.
    EXPECT_EQ(pasteDefine(sheet, "x=5", 1), 1);
    EXPECT_EQ(pasteDefine(sheet, "x = 6", 0), 0);
    EXPECT_EQ(pasteDefine(sheet, "twice(v)=v*2", 3), 3);
    EXPECT_EQ(pasteDefine(sheet, "x[2]=7,8", 4), 4);
    EXPECT_EQ(listed(), (std::vector<std::string>{"x1", "x", "x0", "twice(v)", "x2[2]"}));
    // This adds 5 + 6 + 4 x 2 + 8 = 27, so each pasted define was compiled under its new name.
    EXPECT_EQ(value("x0 + x1 + twice(4) + x2[2]"), "27");
    EXPECT_TRUE(messages.texts().empty());

    // A definition that does not compile is reported but stays in the list at the asked position,
    // so its text is not lost.
    EXPECT_EQ(pasteDefine(sheet, "broken=1+", 0), 0);
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(sheet.defines[0].text, "1+");

    messages.clear();
    const std::size_t count = sheet.defines.size();
    // These three fail before anything is inserted: no '=', a name of 300 characters, and a text
    // of over 5000. They return -1 and leave the count as it was.
    EXPECT_EQ(pasteDefine(sheet, "no equals sign", 0), -1);
    EXPECT_EQ(pasteDefine(sheet, std::string(300, 'n') + "=1", 0), -1);
    EXPECT_EQ(pasteDefine(sheet, "x=" + std::string(5000, '1'), 0), -1);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{
                  "Variable/function/array name must be followed by '=' and definition.",
                  "Name too long", "Text on clipboard too large to paste into defines"}));
    EXPECT_EQ(sheet.defines.size(), count);
}

TEST_F(SheetDefinesTest, DeletingTakesTheSymbolAndKnowsWhoReadsIt) {
    read(kKeywordVar, "might", "10");
    read(kKeywordVar, "hp", "might*2");
    // The definition of hp reads might, so might has a dependant and hp has none.
    EXPECT_TRUE(defineHasDependants(sheet, 0));
    EXPECT_FALSE(defineHasDependants(sheet, 1));
    deleteDefine(sheet, 1);
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "hp"), nullptr);
    // With hp gone nothing reads might any more, so the answer must follow the current list.
    EXPECT_FALSE(defineHasDependants(sheet, 0));
    EXPECT_EQ(listed(), std::vector<std::string>{"might"});
    EXPECT_TRUE(sheet.flags & kSheetModified);
}

TEST_F(SheetDefinesTest, AFunctionUsingALaterArrayIsReportedAndCancelStops) {
    read(kKeywordArray, "costs", "costs[2] 1,2");
    read(kKeywordArray, "extra", "extra[2] 3,4");
    read(kKeywordFunc, "cost", "cost(i) costs[i] + extra[i]");
    read(kKeywordVar, "total", "cost(1) + extra[1]");
    // A cut and paste put the array after its user.
    std::swap(sheet.defines[1], sheet.defines[2]);
    // The list is now costs, cost, extra, total. Entry 3 uses cost and extra, and both stand
    // before it, so nothing is reported.
    EXPECT_EQ(checkDefineOrder(sheet, 3, true), 1);
    EXPECT_TRUE(messages.texts().empty());
    // Entry 1 is the function cost, which uses extra at position 2. The report does not make the
    // check fail: it still returns 1.
    EXPECT_EQ(checkDefineOrder(sheet, 1, false), 1);
    const std::string report =
        "'cost(i)' references 'extra' before 'extra' is defined in the list. Functions and "
        "arrays must be defined in the list before they are used.";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{report});
    // The low four bits of a message type hold its set of buttons. Checking one define offers OK
    // alone, while the check of the whole list below adds Cancel so that it can be stopped.
    EXPECT_EQ(messages.messages()[0].type & 0xF, unsigned(kMessageOk));

    messages.clear();
    messages.answer(kAnswerCancel);
    EXPECT_EQ(checkDefinesOrder(sheet), kAnswerCancel);
    EXPECT_EQ(messages.messages()[0].type & 0xF, unsigned(kMessageOkCancel));

    // Moved before its user, the array is no longer reported.
    std::swap(sheet.defines[1], sheet.defines[2]);
    messages.clear();
    // Nothing is reported now, so the Cancel answer given earlier plays no part and the result is
    // 1.
    EXPECT_EQ(checkDefinesOrder(sheet), 1);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SheetDefinesTest, ArrayElementsMustBeConstants) {
    std::vector<std::string> elements{"1", "2"};
    // A new element goes in after the given position, and -1 puts it at the front. The list grows
    // to 0, 1, 2 and then gets "x" after position 2, hence the result 3.
    EXPECT_EQ(addArrayElement(elements, -1, "0"), 0);
    EXPECT_EQ(addArrayElement(elements, 2, "\"x\""), 3);
    EXPECT_EQ(changeArrayElement(elements, 1, "-4.5"), 1);
    // An expression or a name is no constant. The call returns -1, shows a message and leaves the
    // elements alone.
    EXPECT_EQ(addArrayElement(elements, 0, "a+1"), -1);
    EXPECT_EQ(changeArrayElement(elements, 0, "b"), -1);
    EXPECT_EQ(elements, (std::vector<std::string>{"0", "-4.5", "2", "\"x\""}));
    EXPECT_EQ(messages.texts(), std::vector<std::string>(2, "Value is not valid constant."));
}

TEST_F(SheetDefinesTest, TheOrderCheckIsOnePassOverALongList) {
    // 20,000 functions that all call the first.
    read(kKeywordFunc, "f0", "f0(a) a");
    // Searching the list anew for each function could cost about 20,000 x 20,000 / 2 = 200 million
    // steps, so the check has to look up positions without such a search.
    for (int i = 1; i < 20000; ++i)
        read(kKeywordFunc, "f" + std::to_string(i), "f" + std::to_string(i) + "(a) f0(a)+1");
    EXPECT_EQ(checkDefinesOrder(sheet), 1);
    EXPECT_TRUE(messages.texts().empty());
}

} // namespace
