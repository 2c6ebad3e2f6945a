/*
 * Checks how $$include finds, reads and refuses files, and then how the processor's output reaches
 * the keyword reader. The include tests share a fixture that lays out a main and a source
 * directory in a temporary place, expands text as if it came from main/main.txt, and collects the
 * messages in one recorder. The tests at the end need no files: they pass strings through a
 * processor and compare bytes, lines and tokens.
 */
#include "macros/macro_processor.h"
#include "tests/macros/macro_test_support.h"
#include "tests/support/message_recorder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MacroIncludeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name keeps the tests of one run apart. The seed can be the same in two runs,
        // so a directory left by an earlier one is removed before anything is written.
        root_ = fs::temp_directory_path() /
                ("vell_macro_include_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "main");
        fs::create_directories(root_ / "source");
        write("main/x.inc", "A");
        write("source/x.inc", "S");
        write("source/only.inc", "O");
        write("secret.txt", "secret");
        write("main/main.txt", "");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps \n and \r\n as given. The unnamed stream closes at the end of the
        // statement, so the file is complete before it is included.
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    MacroRun run(const std::string& input) {
        return expandMacroText(input, (root_ / "main" / "main.txt").string(),
                               (root_ / "source").string());
    }

    fs::path root_;
    MessageRecorder recorder_;
};

TEST_F(MacroIncludeTest, MainDirectoryFirstThenSourceDirectory) {
    // x.inc gives the main directory's A, and only.inc, missing there, the source directory's O.
    // The newline or space that ends each name is consumed, so 2 follows A directly and 3 follows
    // O.
    EXPECT_EQ(run("1$$include x.inc\n2$$include only.inc 3").text, "1A2O3");
    EXPECT_TRUE(recorder_.texts().empty());
}

TEST_F(MacroIncludeTest, ReadingReturnsToTheIncluder) {
    write("main/outer.inc", "<$$include inner.inc\n>");
    write("main/inner.inc", "$$macro m(a) {{[$(a)]}}\r\nin");
    EXPECT_EQ(run("$$include outer.inc\n$$m(x)").text, "<in>[x]");
    EXPECT_TRUE(recorder_.texts().empty());
}

TEST_F(MacroIncludeTest, LinesOfIncludeFilesAreNotCounted) {
    write("main/lines.inc", "x\ny\nz\n$$macro m() {{\n\n}}\n");
    MacroRun result = run("l1\n$$include lines.inc\n$$bad()");
    EXPECT_EQ(result.text, "l1\nx\ny\nz\n");
    EXPECT_EQ(recorder_.texts(), std::vector<std::string>{"Undefined macro: 'bad' (line 3)"});
}

TEST_F(MacroIncludeTest, RefusedIncludes) {
    write("main/self.inc", "s$$include self.inc\n");
    write("main/c1.inc", "$$include c2.inc ");
    write("main/c2.inc", "$$include c1.inc ");
    // d19 names a d20 that does not exist, so the nesting limit must end the chain first;
    // otherwise the message would be about opening a file.
    for (int i = 0; i < 20; ++i)
        write("main/d" + std::to_string(i) + ".inc",
              "$$include d" + std::to_string(i + 1) + ".inc ");
    const struct {
        std::string input, message;
    } cases[] = {
        // The line is the main input's, which has moved past the first include.
        {"\n$$include self.inc\n", "Include file 'self.inc' includes itself (line 3)"},
        {"$$include c1.inc\n", "Include file 'c1.inc' includes itself (line 2)"},
        {"$$include c1.inc ", "Include file 'c1.inc' includes itself (line 1)"},
        {"$$include main.txt ", "Include file 'main.txt' includes itself (line 1)"},
        {"$$include d0.inc ", "Include files may not be nested (line 1)"},
        {"$$include nope.inc ", "Unable to open include file 'nope.inc' (line 1)"},
        {"$$include ../secret.txt ", "Unable to open include file '../secret.txt' (line 1)"},
        {"$$include ..\\secret.txt ", "Unable to open include file '..\\secret.txt' (line 1)"},
        {"$$include " + (root_ / "secret.txt").string() + " ",
         "Unable to open include file '" + (root_ / "secret.txt").string() + "' (line 1)"},
        // The message box cuts the name.
        {"$$include " + std::string(300, 'n') + " ",
         ("Unable to open include file '" + std::string(kMaxIncludePath, 'n')).substr(0, 255)},
    };
    for (const auto& c : cases) {
        recorder_.clear();
        MacroRun result = run(c.input);
        EXPECT_TRUE(result.ended);
        // The word is in the paths as well, but those go to the message; in the text it could only
        // come from the file's contents.
        EXPECT_EQ(result.text.find("secret"), std::string::npos);
        EXPECT_EQ(recorder_.texts(), std::vector<std::string>{c.message}) << c.input;
    }
}

TEST(MacroReaderBytesTest, NulAndDollarComeThrough) {
    MessageRecorder recorder;
    std::string input("a\0b$", 4);
    EXPECT_EQ(expandMacroText(input).text, input);
}

TEST(MacroReaderBytesTest, FeedsTheKeywordLayer) {
    MessageRecorder recorder;
    MacroProcessor processor;
    std::string input = "$$define n 7\nx$(n)";
    std::size_t position = 0;
    setStringSource(processor, input, position);
    MacroCharSource source(processor);
    EXPECT_EQ(source.nextChar(), 'x');
    EXPECT_EQ(source.lineNumber(), 2);
    EXPECT_EQ(source.nextChar(), '7');
    EXPECT_EQ(source.nextChar(), -1);
    freeMacroProcessor(processor);
}

// A source that gives the processor's characters one by one only.
class CharacterOnlySource : public KeywordCharSource {
  public:
    explicit CharacterOnlySource(MacroProcessor& processor) : processor_(processor) {}
    int nextChar() override { return readMacroChar(processor_); }
    int lineNumber() const override { return processor_.line; }

  private:
    MacroProcessor& processor_;
};

// Each token the keyword layer reads from the input through the processor,
// with its terminator and line; the main input held ready in runs or not.
std::vector<std::string> tokensThroughProcessor(const std::string& input, bool inRuns) {
    MacroProcessor processor;
    std::size_t position = 0;
    setStringSource(processor, input, position);
    // Both callbacks are set for either kind of source. The choice is made below, by which source
    // the keyword layer reads from.
    processor.peekInput = [&]() { return std::string_view(input).substr(position); };
    processor.takeInput = [&](std::size_t n) { position += n; };
    MacroCharSource runs(processor);
    CharacterOnlySource characters(processor);
    KeywordFileContext context;
    context.macroSource = inRuns ? static_cast<KeywordCharSource*>(&runs) : &characters;
    std::vector<std::string> tokens;
    std::string text;
    // Ends at the first result other than kTokenOk; the cap of 100 stops a reader that never
    // finishes.
    while (tokens.size() < 100 && readStringValue(context, text) == kTokenOk)
        tokens.push_back(text + "|" + std::to_string(context.terminator) + "|" +
                         std::to_string(currentLineNumber(context)));
    freeMacroProcessor(processor);
    return tokens;
}

TEST(MacroReaderBytesTest, TokensTakenInRunsAreTheTokensReadOneByOne) {
    MessageRecorder recorder;
    const std::string input = "$$define c 5\nitem \"Thing $(c)\" cost $(c) adj \"might+1\"\n"
                              "$$macro m(a) {{level $(a) cat \"A;B\" }}\n"
                              "item y $$m(2)cost 3\r\n# note\nlast \"line\"\n"
                              // Line ends of a body count no line of the input.
                              "$$macro two() {{first\nsecond\r\n}}\n$$two()third\nfourth";
    const std::vector<std::string> expected = tokensThroughProcessor(input, false);
    EXPECT_EQ(expected.size(), 20u);
    EXPECT_EQ(tokensThroughProcessor(input, true), expected);
}

} // namespace
