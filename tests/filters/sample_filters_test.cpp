// The sample filters run on the sample character, against the expected
// outputs kept beside the tests.
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "filters/filter_variables.h"
#include "filters/rtf_converter.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/sheet_release.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string readFixture(const std::string& name) {
    std::ifstream file(std::string(VELL_FIXTURES_DIR) + "/filters/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class SampleFiltersTest : public testing::Test {
  protected:
    void SetUp() override {
        gameSystemList.clear();
        previousClock = setFilterClock([](FilterDate& today) {
            today = {3, 9, 2025};
            return true;
        });
        input = MemoryFileTarget(readSampleFile("tamsin.chr"));
        sheet.title = "tamsin.chr";
        sheet.path = std::string(VELL_SAMPLES_DIR) + "/tamsin.chr";
        KeywordFileContext context;
        context.file = &input;
        ASSERT_TRUE(readCharacterSheet(sheet, context, 0, false));
        messages.clear();
    }

    void TearDown() override {
        freeCharacterSheetData(sheet);
        setFilterClock(previousClock);
        gameSystemList.clear();
    }

    // The filter's output on the sample character; the output is also left
    // in the tests' temporary folder, to compare by eye when it differs.
    std::string run(const std::string& filterName, bool dropFormatting,
                    const std::string& outputName = "sample_filter.out") {
        FilterFile filter;
        EXPECT_EQ(
            loadFilterFile(&sheet, std::string(VELL_SAMPLES_DIR) + "/" + filterName, filter, true),
            1);
        std::optional<std::string> output = runLoadedFilter(&sheet, filter, dropFormatting);
        freeFilterFile(filter);
        EXPECT_TRUE(output.has_value());
        std::ofstream(testing::TempDir() + outputName, std::ios::binary) << output.value_or("");
        return output.value_or("");
    }

    MessageRecorder messages;
    MemoryFileTarget input{""};
    CharacterSheet sheet;
    FilterClock previousClock;
};

TEST_F(SampleFiltersTest, EachSampleFilterWritesItsExpectedOutput) {
    const struct {
        const char* filter;
        const char* expected;
        bool dropFormatting;
    } cases[] = {
        {"plain.flt", "tamsin.txt", true},
        {"plain.flt", "tamsin_clipboard.txt", false},
        {"emberfall_html.flt", "tamsin.htm", true},
        {"emberfall_rtf.flt", "tamsin.rtf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(run(c.filter, c.dropFormatting, c.expected), readFixture(c.expected));
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(SampleFiltersTest, TheRtfOutputReadsBackToItsText) {
    RtfConverter converter;
    ASSERT_EQ(converter.parseRtf(run("emberfall_rtf.flt", true)), kRtfOk);
    const std::string& text = converter.text();
    EXPECT_NE(text.find("Mara Voss: tamsin.chr\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tMight\t12\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Skills:\r"), std::string::npos) << text;
    EXPECT_NE(text.find("Details: Tamsin keeps a journal"), std::string::npos) << text;
    ASSERT_FALSE(converter.fonts().empty());
    EXPECT_EQ(converter.fonts()[1].name, "Courier New");
}

TEST_F(SampleFiltersTest, ABlankSheetRunWritesNoSubstitutions) {
    setBlankCharsheetFlag(1);
    const std::string output = run("plain.flt", true);
    setBlankCharsheetFlag(0);
    EXPECT_NE(output.find("Player:    \r\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Might"), std::string::npos) << output;
}

} // namespace
