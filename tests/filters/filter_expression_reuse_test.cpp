// A filter run compiles each expression text once and runs it for every item
// and call: the values it reads must be those of the item, the variables and
// the scopes at hand each time, however they change during the run.
#include "filters/filter_run.h"
#include "filters/filter_variables.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAddedSkills = 60;

int addedLevel(int i) {
    return i % 4 + 1;
}

// The sample character with skills Skill0... added after its first one:
// the list reads Swordplay (2), the added ones, Lore (0), Herbcraft (1),
// Starlore (3), Juggling (1).
std::string sheetWithAddedSkills() {
    std::string text = readSampleFile("tamsin.chr");
    std::string added;
    for (int i = 0; i < kAddedSkills; ++i)
        added += "item Skill" + std::to_string(i) + " cat Skills level " +
                 std::to_string(addedLevel(i)) + "\n";
    text.insert(text.find("sublist Lore"), added);
    return text;
}

// The skills' names and levels in the list's order.
std::vector<std::pair<std::string, int>> skillsInOrder() {
    std::vector<std::pair<std::string, int>> skills{{"Swordplay", 2}};
    for (int i = 0; i < kAddedSkills; ++i)
        skills.emplace_back("Skill" + std::to_string(i), addedLevel(i));
    skills.insert(skills.end(), {{"Lore", 0}, {"Herbcraft", 1}, {"Starlore", 3}, {"Juggling", 1}});
    return skills;
}

class FilterExpressionReuseTest : public testing::Test {
  protected:
    void SetUp() override {
        gameSystemList.clear();
        input = MemoryFileTarget(sheetWithAddedSkills());
        sheet.title = "tamsin.chr";
        KeywordFileContext context;
        context.file = &input;
        ASSERT_TRUE(readCharacterSheet(sheet, context, 0, false));
        messages.clear();
    }

    void TearDown() override {
        freeCharacterSheetData(sheet);
        gameSystemList.clear();
    }

    std::optional<std::string> run(const std::string& text) {
        return runFilterOnString(&sheet, text, true, 1);
    }

    MessageRecorder messages;
    MemoryFileTarget input{""};
    CharacterSheet sheet;
};

TEST_F(FilterExpressionReuseTest, ALineReadsEachItemsValuesAndTheVariablesAsTheyChange) {
    const std::optional<std::string> output =
        run("@var total = 0\r\n"
            "@foreach(Skills)\r\n"
            "@assign total = total + @level\r\n"
            "@var doubled = 0\r\n"
            "@assign doubled = @level * 2\r\n"
            "%@name% %0 + @level% %doubled% %total% ?@level > 1?high?low? %0 + @Skills%\r\n"
            "@endforeach\r\n");
    // "@Skills" counts the top of the list, where the sublist is one entry.
    std::string expected;
    int total = 0;
    for (const auto& [name, level] : skillsInOrder()) {
        total += level;
        expected += name + " " + std::to_string(level) + " " + std::to_string(level * 2) + " " +
                    std::to_string(total) + " " + (level > 1 ? "high" : "low") + " " +
                    std::to_string(kAddedSkills + 3) + "\r\n";
    }
    EXPECT_EQ(output, std::optional<std::string>(expected));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(FilterExpressionReuseTest, ANameReadsWhatItNamesWhenTheLineRunsNotWhenItWasFirstCompiled) {
    const struct {
        const char* text;
        const char* output;
    } cases[] = {
        // Unknown at first (a sheet variable of value 0), a local afterwards.
        {"@for (i = 1; i < 4; i = i + 1)\r\n%later%\\\r\n@var later\r\n"
         "@assign later = i * 10\r\n@endfor\r\n\r\n",
         "01020\r\n"},
        // A parameter inside the calls, nothing outside them.
        {"@sub show(v)\r\n%v%\\\r\n@endsub\r\n@show(1)\r\n@show(\"b\")\r\n%v%\r\n", "1b0\r\n"},
        // The same text in two subroutines, each with a local of its own.
        {"@sub one\r\n@var x = 1\r\n%x%\\\r\n@endsub\r\n"
         "@sub two\r\n@var x = \"t\"\r\n%x%\\\r\n@endsub\r\n"
         "@one()\r\n@two()\r\n@one()\r\n\r\n",
         "1t1\r\n"},
        // A local array made anew by each call; the one before is gone.
        {"@sub pick(n)\r\n@var pair[2] = 8,9\r\n%pair[n]%\\\r\n@endsub\r\n"
         "@pick(1)\r\n@pick(2)\r\n@pick(1)\r\n\r\n",
         "898\r\n"},
        // A variable of the filter until a call defines its own of that name.
        {"@var x = \"outer\"\r\n@sub show\r\n%x% \\\r\n@var x = \"inner\"\r\n%x% \\\r\n"
         "@endsub\r\n@show()\r\n@show()\r\n\r\n",
         "outer inner outer inner \r\n"},
        // The same assignment line setting the filter's variable, then the
        // call's own once it is defined.
        {"@var x = 0\r\n@sub bump(n)\r\n@for (i = 0; i < 2; i = i + 1)\r\n@assign x = x + n\r\n"
         "@var x = 100\r\n@endfor\r\n%x%,\\\r\n@endsub\r\n@bump(1)\r\n%x%\r\n",
         "100,1\r\n"},
        // A sheet variable changed between runs of the same condition.
        {"@assign n = 3\r\n@while n > 0\r\n?n = 2?two?other?,\\\r\n@assign n = n - 1\r\n"
         "@endwhile\r\n\r\n",
         "other,two,other,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text), std::optional<std::string>(c.output));
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
