// Inputs whose levels each call or include the next many times: the depth
// limits allow them, so only the work budget of one read ends them. A hang
// here is caught by the test's own timeout.

#include "macros/macro_processor.h"
#include "tests/macros/macro_test_support.h"
#include "tests/support/message_recorder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Macros m1..m<levels>, each calling the next `calls` times; the last
// expands to `leaf`.
std::string macroFanOut(int levels, int calls, const std::string& leaf) {
    std::string text;
    for (int level = levels; level >= 1; --level) {
        std::string body =
            level == levels ? leaf : repeated("$$m" + std::to_string(level + 1) + "()", calls);
        text += "$$macro m" + std::to_string(level) + "() {{" + body + "}}\n";
    }
    return text + "$$m1()";
}

// As the preprocessor's error box words its messages: the line comes last.
bool isMacroErrorAtLine(const std::string& text, const std::string& start, int line) {
    std::string end = "\r\n\r\nAt line " + std::to_string(line);
    return text.starts_with(start) && text.ends_with(end);
}

TEST(MacroFanOutTest, EndlessExpansionEndsWithOneMessage) {
    const struct {
        const char* what;
        std::string input;
        int line;
    } cases[] = {
        {"calls", macroFanOut(9, 500, ""), 10},
        // Each $$repeat cuts 500 characters into 501 empty pieces.
        {"repeats",
         "$$macro r() {{" + repeated("$$repeat(\"" + std::string(500, 'x') + "\", p, \"x\")", 8) +
             repeated("$$endrepeat", 8) + "}}\n$$r()",
         2},
    };
    for (const auto& c : cases) {
        MessageRecorder recorder;
        MacroRun result = expandMacroText(c.input);
        EXPECT_TRUE(result.ended) << c.what;
        ASSERT_EQ(recorder.texts().size(), 1u) << c.what;
        EXPECT_TRUE(isMacroErrorAtLine(recorder.texts()[0],
                                       "Too much macro expansion while expanding ", c.line))
            << recorder.texts()[0];
    }
}

TEST(MacroFanOutTest, ManyCallsWithinTheBudgetExpand) {
    MessageRecorder recorder;
    std::string input = "$$macro item(name) {{entry \"$(name)\" cost 1\n}}\n";
    for (int i = 0; i < 20000; ++i)
        input += "$$item(Sword" + std::to_string(i) + ")";
    input += "\n" + macroFanOut(3, 40, "x");
    MacroRun result = expandMacroText(input);
    EXPECT_TRUE(recorder.texts().empty());
    EXPECT_TRUE(result.text.starts_with("entry \"Sword0\" cost 1\nentry \"Sword1\""));
    EXPECT_TRUE(result.text.ends_with("cost 1\n\n" + std::string(40 * 40, 'x')));
}

// Finds the cancel key held only at a late poll: the expansion must go on
// polling while it runs.
class LateCancelRecorder : public MessageRecorder {
  public:
    bool takeCancelKey() override { return ++polls == 100; }
    int polls = 0;
};

TEST(MacroFanOutTest, CancelKeyEndsALongExpansion) {
    LateCancelRecorder recorder;
    MacroRun result = expandMacroText(macroFanOut(9, 500, ""));
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(recorder.polls, 100);
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_TRUE(isMacroErrorAtLine(recorder.texts()[0],
                                   "Reading interrupted by the user while expanding m", 10))
        << recorder.texts()[0];
}

class IncludeFanOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("vell_include_fan_out_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }

    fs::path root_;
    MessageRecorder recorder_;
};

TEST_F(IncludeFanOutTest, EndlessIncludingEndsWithOneMessage) {
    constexpr int kLevels = 15;
    for (int level = 0; level < kLevels; ++level)
        write("f" + std::to_string(level) + ".inc",
              level + 1 == kLevels
                  ? std::string("x")
                  : repeated("$$include f" + std::to_string(level + 1) + ".inc\n", 40));
    MacroRun result = expandMacroText("$$include f0.inc ", (root_ / "main.txt").string());
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(recorder_.texts(),
              std::vector<std::string>{"Too many include files: 'f14.inc' (line 1)"});
    EXPECT_EQ(result.text.find_first_not_of('x'), std::string::npos);
}

} // namespace
