// Macro and define names are found without regard to case, whether few or
// many are known, and a text of many definitions reads in linear time.

#include "macros/macro_processor.h"
#include "tests/macros/macro_test_support.h"
#include "tests/support/growth.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Macros and defines known before the text is read: none, or enough that
// names are looked up in the index rather than compared one by one.
void addFillerNames(MacroProcessor& processor, int count) {
    for (int i = 0; i < count; ++i) {
        auto definition = std::make_unique<MacroDefinition>();
        definition->name = "filler" + std::to_string(i);
        definition->body = "f";
        processor.macros.addNewest(std::move(definition));
        setDefine(processor, "fillerDefine" + std::to_string(i), "f");
    }
}

struct LookupCase {
    const char* what;
    std::string input;
    std::string expected;
    std::string message; // empty when none
};

const std::string kLongName(40, 'L');

const LookupCase kLookupCases[] = {
    {"macro in another case", "$$macro Greet(who) {{Hi $(who)}}\n$$GREET(x)", "Hi x", ""},
    {"define in another case", "$$define Rate 3\n$(rATE)", "3", ""},
    {"define redefined in another case keeps the latest value",
     "$$define rate 1\n$$define RATE 2\n$$define Rate 3\n$(rate)", "3", ""},
    // Windows-1252: "\xDF" is sharp s, "\xC6" and "\xE6" are the ae ligature.
    {"sharp s matches ss",
     "$$define Stra\xDF"
     "e 1\n$(STRASSE)",
     "1", ""},
    {"ligature matches its letters", "$$macro \xC6ther() {{ok}}\n$$aether()", "ok", ""},
    {"define name is cut to its limit",
     "$$define " + kLongName + " v\n$(" + kLongName.substr(0, kMaxDefineName) + ")", "v", ""},
    {"macro differing only in case is a duplicate", "$$macro m() {{a}}\n\n$$macro M() {{b}}", "",
     "Duplicate definition of macro 'M' (line 3)"},
    {"macro matching by ligature is a duplicate", "$$macro ae() {{a}}\n$$macro \xC6() {{b}}", "",
     "Duplicate definition of macro '\xC6' (line 2)"},
};

TEST(MacroNameLookupTest, FindsNamesWithoutRegardToCase) {
    for (int fillers : {0, 20}) {
        for (const LookupCase& c : kLookupCases) {
            MessageRecorder recorder;
            MacroProcessor processor;
            addFillerNames(processor, fillers);
            std::size_t position = 0;
            setStringSource(processor, c.input, position);
            MacroRun run = readAllMacroText(processor);
            EXPECT_TRUE(run.ended) << c.what << ", fillers " << fillers;
            EXPECT_EQ(run.text, c.expected) << c.what << ", fillers " << fillers;
            EXPECT_EQ(recorder.texts(), c.message.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.message})
                << c.what << ", fillers " << fillers;
        }
    }
}

TEST(MacroNameLookupTest, MacrosListNewestFirst) {
    MessageRecorder recorder;
    MacroProcessor processor;
    addFillerNames(processor, 5);
    const std::string input = "$$macro a() {{}}\n$$macro b() {{}}\n$$macro c() {{}}\n";
    std::size_t position = 0;
    setStringSource(processor, input, position);
    readAllMacroText(processor);
    std::vector<std::string> names;
    for (const auto& macro : processor.macros)
        names.push_back(macro->name);
    EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "a", "filler4", "filler3", "filler2",
                                               "filler1", "filler0"}));
    freeMacroProcessor(processor);
    EXPECT_TRUE(processor.macros.empty());
    EXPECT_EQ(findMacro(processor, "a"), nullptr);
    EXPECT_EQ(findDefine(processor, "fillerDefine0"), nullptr);
}

// Each definition is checked against all before it, and each define set
// looks for its name first: a walk over them made the text square in time.
TEST(MacroNameLookupTest, ManyDefinitionsReadInLinearTime) {
    MessageRecorder recorder;
    const TimedRunSetup setup = [](int count) {
        auto input = std::make_shared<std::string>();
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            *input += "$$macro m" + n + "(a) {{<$(a)>}}\n$$define d" + n + " " + n + "\n";
        }
        const std::string last = std::to_string(count - 1);
        *input += "$$M0($(D0))$$m" + last + "($(d" + last + "))";
        return [input, last]() {
            MacroProcessor processor;
            std::size_t position = 0;
            setStringSource(processor, *input, position);
            EXPECT_EQ(readAllMacroText(processor).text, "<0><" + last + ">");
        };
    };
    EXPECT_LT(growthFactor(setup, 12500), kLinearGrowthLimit);
    EXPECT_TRUE(recorder.texts().empty());
}

} // namespace
