/*
 * Runs $$argtype definitions through a macro processor and checks the argument types that result.
 * Two parameterised suites cover definitions that succeed and definitions that are reported as
 * errors. Single tests then follow a type into $$argdesc, into a branch that is not taken, and
 * into the question put to the user through the host. ArgTypeReading reads a whole input and keeps
 * the processor alive afterwards, because the types under test belong to it.
 */
#include "macros/macro_arg_types.h"
#include "tests/macros/macro_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// Reads the whole input through a processor that stays alive for the checks.
class ArgTypeReading {
  public:
    // The source is set in the body, not in the initialiser list, because input_ and position_ are
    // declared after processor and are built later than it.
    explicit ArgTypeReading(std::string input) : input_(std::move(input)) {
        setStringSource(processor, input_, position_);
        run = readAllMacroText(processor);
    }
    // Pointers got from findArgType or argTypes are good while the reading is in scope, since the
    // processor owns the types.
    ~ArgTypeReading() { freeMacroProcessor(processor); }

    MacroProcessor processor;
    MacroRun run;

  private:
    std::string input_;
    std::size_t position_ = 0;
};

// The input and what its type must hold. The fields duplicates and terminator exist for list types
// alone, so choose cases leave them false and empty and the test does not look at them. Title and
// prompt are the same in each case and are checked as literals.
struct DefinitionCase {
    const char* input;
    bool list;
    bool duplicates;
    const char* terminator;
    Values values;
    bool allowOther;
    const char* chooseCategory;
    const char* chooseFilter;
    const char* checkExpression;
    const char* checkMessage;
};

class ArgTypeDefinitionTest : public testing::TestWithParam<DefinitionCase> {};

TEST_P(ArgTypeDefinitionTest, ReadsTheTypeAndGoesOn) {
    const DefinitionCase& c = GetParam();
    MessageRecorder recorder;
    // The tail shows that reading goes on right behind the closing parenthesis: from the first bar
    // on, the output must be "|next" and nothing else.
    ArgTypeReading reading(std::string(c.input) + "|next");
    EXPECT_TRUE(recorder.texts().empty()) << recorder.texts().front();
    EXPECT_EQ(reading.run.text.substr(reading.run.text.find('|')), "|next");
    ASSERT_EQ(reading.processor.argTypes.size(), 1u);
    // The inputs define the type as "size", so finding "SIZE" shows that case does not matter in
    // the lookup.
    MacroArgType* type = findArgType(reading.processor, "SIZE");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->title, "Size");
    EXPECT_EQ(type->prompt, "Pick a size:");
    auto* list = dynamic_cast<ListArgType*>(type);
    // A type is either a list or a choice, so exactly one of the two casts has to succeed. ASSERT
    // stops the test before list is used under a wrong assumption.
    ASSERT_EQ(list != nullptr, c.list);
    ASSERT_EQ(dynamic_cast<ChooseArgType*>(type) != nullptr, !c.list);
    if (list) {
        EXPECT_EQ(list->duplicates, c.duplicates);
        EXPECT_EQ(list->terminator, c.terminator);
    }
    EXPECT_EQ(type->values, c.values);
    EXPECT_EQ(type->allowOther, c.allowOther);
    EXPECT_EQ(type->chooseCategory, c.chooseCategory);
    EXPECT_EQ(type->chooseFilter, c.chooseFilter);
    EXPECT_EQ(type->checkExpression, c.checkExpression);
    EXPECT_EQ(type->checkMessage, c.checkMessage);
}

// Entries of the value list that start with ? can be settings. "?CHOOSE: Skills : Combat; Lore "
// is split at its colons into the category "Skills" and the filter "Combat; Lore", trimmed, and
// turns allowOther on. "?checkexp:" and "?checkmsg:" fill their own fields, so that of the last
// case "1" and "2" remain as values. A list's terminator, unlike the entries, keeps its blank: ",
// " stays two characters long.
INSTANTIATE_TEST_SUITE_P(
    Definitions, ArgTypeDefinitionTest,
    testing::Values(
        DefinitionCase{"$$argtype(size, choose, \"Size\", \"Pick a size:\", \"a|b|c\")",
                       false,
                       false,
                       "",
                       {"a", "b", "c"},
                       false,
                       "",
                       "",
                       "",
                       ""},
        // Blanks around entries go, a run of bars is one, "*" lets values be typed.
        DefinitionCase{"$$argtype (size,Choose,\"Size\",\"Pick a size:\",\" a ||* | b \")",
                       false,
                       false,
                       "",
                       {"a", "b"},
                       true,
                       "",
                       "",
                       "",
                       ""},
        // An escaped bar stays in its value.
        DefinitionCase{"$$argtype(size, choose, \"Size\", \"Pick a size:\", \"a\\\\|b|c\")",
                       false,
                       false,
                       "",
                       {"a|b", "c"},
                       false,
                       "",
                       "",
                       "",
                       ""},
        DefinitionCase{"$$argtype(size, choose, \"Size\", \"Pick a size:\", "
                       "\"?CHOOSE: Skills : Combat; Lore |x\")",
                       false,
                       false,
                       "",
                       {"x"},
                       true,
                       "Skills",
                       "Combat; Lore",
                       "",
                       ""},
        // ?list and unknown ? entries stay values for the dialogs.
        DefinitionCase{"$$argtype(size, choose, \"Size\", \"Pick a size:\", "
                       "\"?list:Skills:!Magic|?other\")",
                       false,
                       false,
                       "",
                       {"?list:Skills:!Magic", "?other"},
                       false,
                       "",
                       "",
                       "",
                       ""},
        DefinitionCase{"$$argtype(size, list, \"Size\", \"Pick a size:\", \", \")",
                       true,
                       false,
                       ", ",
                       {},
                       false,
                       "",
                       "",
                       "",
                       ""},
        DefinitionCase{"$$argtype(size, duplist, \"Size\", \"Pick a size:\", \"; \", "
                       "\"?checkexp:[0-9]+|?checkmsg: Digits only |1|2\")",
                       true,
                       true,
                       "; ",
                       {"1", "2"},
                       false,
                       "",
                       "",
                       "[0-9]+",
                       "Digits only"}));

// An input with one mistake and the report it must cause, without the line information that the
// test adds itself.
struct ErrorCase {
    const char* input;
    const char* message;
    bool goesOn; // the reading continues after the report
};

class ArgTypeErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ArgTypeErrorTest, ReportsAndEndsTheReadingUnlessAListDefinitionFailed) {
    MessageRecorder recorder;
    ArgTypeReading reading(std::string(GetParam().input) + " after");
    // One mistake gives exactly one message; a follow-up error would make this fail.
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Macro Error");
    EXPECT_EQ(recorder.texts()[0], std::string(GetParam().message) + "\r\n\r\nAt line 1");
    // " after" stands behind the faulty definition and reaches the output just when the reading
    // was not ended.
    EXPECT_EQ(reading.run.text.ends_with("after"), GetParam().goesOn) << reading.run.text;
}

// The two list cases fail behind the terminator or the value list, and the text after them is
// still read. The others, a reserved name, an unknown class, missing commas and a choice that is
// not closed, end the reading.
INSTANTIATE_TEST_SUITE_P(
    Errors, ArgTypeErrorTest,
    testing::Values(ErrorCase{"$$argtype(cat, choose, \"T\", \"P\", \"a\")",
                              "Type name cat is reserved and not allowed in $$argtype(cat)", false},
                    ErrorCase{"$$argtype(t, pick, \"T\", \"P\", \"a\")",
                              "Unknown argument class (pick) for "
                              "argtype t",
                              false},
                    ErrorCase{"$$argtype(t choose, \"T\", \"P\", \"a\")",
                              "Expected , after $$argtype(t", false},
                    ErrorCase{"$$argtype(t, choose \"T\", \"P\", \"a\")",
                              "Expected , after class for $$argtype(t", false},
                    ErrorCase{"$$argtype(t, choose, \"T\" \"P\", \"a\")",
                              "Expected , after title for $$argtype(t", false},
                    ErrorCase{"$$argtype(t, choose, \"T\", \"P\" \"a\")",
                              "Expected , after prompt for $$argtype(t", false},
                    ErrorCase{"$$argtype(t, choose, \"T\", \"P\", \"a\",)",
                              "Missing ) in definition of t "
                              "argtype.",
                              false},
                    ErrorCase{"$$argtype(t, list, \"T\", \"P\", \", \" x)",
                              "Missing , or ) after terminator for $$argtype(t", true},
                    ErrorCase{"$$argtype(t, list, \"T\", \"P\", \", \", \"a|b\" x)",
                              "Missing ) after value list for $$argtype(t)", true}));

TEST(ArgTypeTest, ArgDescGivesAnArgumentATypeDefinedBeforeIt) {
    MessageRecorder recorder;
    // The second type has the same name in another case, so that the test can tell which of the
    // two the argument is given.
    ArgTypeReading reading("$$argtype(size, choose, \"Size\", \"P\", \"a\")\n"
                           "$$argtype(Size, list, \"Later\", \"P\", \",\")\n"
                           "$$macro m(x, y) {{$$argdesc(y:SIZE, \"How big\")[$(y)]}}\n"
                           "$$m(1, 2)");
    EXPECT_TRUE(recorder.texts().empty()) << recorder.texts().front();
    // The two $$argtype lines leave their line ends in the output, the $$macro line leaves
    // nothing, and $$argdesc adds nothing to the body.
    EXPECT_EQ(reading.run.text, "\n\n[2]");
    const MacroDefinition* definition = findMacro(reading.processor, "m");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->argumentTypes[1], kMacroArgUserDefined);
    // Of two types of one name the earlier counts.
    EXPECT_EQ(definition->userArgumentTypes[1], reading.processor.argTypes[0].get());
    EXPECT_EQ(definition->argumentDescriptions[1], "How big");
    // No $$argdesc names x, so it has no type of its own.
    EXPECT_EQ(definition->userArgumentTypes[0], nullptr);
}

TEST(ArgTypeTest, ArgTypeTakesEffectInABranchNotTaken) {
    MessageRecorder recorder;
    // The condition 0 drops the x next to the definition, which leaves "<>", but the type must
    // exist after the call all the same.
    ArgTypeReading reading("$$macro m() {{<$$if(0)$$argtype(hidden, choose, \"T\", \"P\", "
                           "\"a\")x$$endif>}}\n$$m()");
    EXPECT_TRUE(recorder.texts().empty()) << recorder.texts().front();
    EXPECT_EQ(reading.run.text, "<>");
    EXPECT_NE(findArgType(reading.processor, "hidden"), nullptr);
}

TEST(ArgTypeTest, ArgDescOfAnUnknownTypeIsRefused) {
    MessageRecorder recorder;
    ArgTypeReading reading("$$macro m(x) {{$$argdesc(x:nosuch, \"d\")x}}\nafter");
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Unknown argument type nosuch in macro m\r\n\r\nAt line 1");
    // The error ends the reading, so not even "after" on the next line comes out.
    EXPECT_EQ(reading.run.text, "");
}

// What the host was last asked with. The value is a copy, so it still shows the text that was
// handed in after the host has changed the caller's.
struct AskedWith {
    const void* parent = nullptr;
    MacroArgType* type = nullptr;
    std::string value;
};
// Shared by RecordingHost, which overwrites it at each question, and the test, which has to look
// at it before asking the next one.
AskedWith asked;

// Takes "chosen" for a choice and cancels a list.
class RecordingHost : public TestHost {
  public:
    std::optional<int> askMacroChoice(const void* parent, ChooseArgType& type,
                                      std::string& value) override {
        // Recorded before value is replaced; the other way round the test would see "chosen"
        // instead of "old".
        asked = {parent, &type, value};
        value = "chosen";
        return 1;
    }
    std::optional<int> askMacroListValue(const void* parent, ListArgType& type,
                                         std::string& value) override {
        asked = {parent, &type, value};
        // Returns 0 for a cancelled list and leaves value as it was, whereas the choice above
        // returns 1 with a new value.
        return 0;
    }
};

class NamedContext : public MacroArgContext {
  public:
    GameSystemRecord* gameSystem() override { return nullptr; }
    std::string gameSystemName() override { return "Emberfall"; }
};

class NoHelp : public MacroHelpProvider {
  public:
    void showMacroHelp(MacroArgContext&) override {}
};

// askValue has to store the context and help provider in the type, pick the question that fits the
// type's class, and hand back the host's answer and value.
TEST(ArgTypeTest, AskValueRunsTheTypesDialogWithTheContextStored) {
    ChooseArgType choose("c", "T", "P");
    ListArgType list("l", "T", "P", false);
    NamedContext context;
    NoHelp help;
    std::string value = "old";
    {
        // The host asks no such questions.
        MessageRecorder recorder;
        // Without a host that answers, the result is the same 0 as for a cancelled dialog,
        // together with one message, and value must stay "old".
        EXPECT_EQ(choose.askValue(nullptr, value, &context, &help), 0);
        ASSERT_EQ(recorder.texts().size(), 1u);
        EXPECT_NE(recorder.texts()[0].find("Internal error"), std::string::npos);
    }
    EXPECT_EQ(value, "old");

    // Nothing passes this host to askValue; that it exists is enough for the questions below to
    // reach it.
    RecordingHost host;
    // Any object will do as the parent, since its address is all that is compared.
    int parent = 0;
    EXPECT_EQ(choose.askValue(&parent, value, &context, &help), 1);
    EXPECT_EQ(asked.parent, &parent);
    EXPECT_EQ(asked.type, &choose);
    EXPECT_EQ(asked.value, "old");
    EXPECT_EQ(value, "chosen");
    EXPECT_EQ(choose.context, &context);
    EXPECT_EQ(choose.helpProvider, &help);

    EXPECT_EQ(list.askValue(&parent, value, &context, nullptr), 0);
    EXPECT_EQ(asked.type, &list);
    EXPECT_EQ(list.context, &context);
    // A null help provider is allowed and is stored like any other.
    EXPECT_EQ(list.helpProvider, nullptr);
}

} // namespace
