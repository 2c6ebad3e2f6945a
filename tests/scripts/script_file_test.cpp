/*
 * Drives the script reader from raw text upwards: splitting into tokens, scanning to a delimiter,
 * skipping whole statements, reading a script's header, then checking file names and reading
 * comment lines. Most calls take a position in the text and return the position after what they
 * read, or null once they have reported an error. The line number travels beside them in the
 * shared run state, which the fixture sets before each test and which loops over cases set back to
 * 1 where a message names a line. Reported errors land in a recorder, so a test can check both the
 * null and the wording.
 */
#include "scripts/script_file.h"
#include "scripts/script_skip.h"
#include "scripts/script_state.h"
#include "scripts/script_tokens.h"
#include "sheet/item_record.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

class ScriptTokensTest : public testing::Test {
  protected:
    void SetUp() override {
        ScriptRunState& state = scriptRunState();
        state.scriptName = "test";
        state.line = 1;
        state.currentItem = nullptr;
        state.lastItemAdded = nullptr;
    }
    // A test may point currentItem at an ItemRecord on its own stack, so the pointer must not
    // outlive the test.
    void TearDown() override { scriptRunState().currentItem = nullptr; }

    // Every token of the text with its code, up to the end token.
    std::vector<std::pair<int, std::string>> tokens(const std::string& text,
                                                    std::size_t size = kScriptBufferSize) {
        std::vector<std::pair<int, std::string>> result;
        const char* position = text.c_str();
        std::string token;
        for (;;) {
            int code = 0;
            position = readToken(position, token, size, code);
            // Null has to be checked before the code, as there is no position left to read from.
            // The failure is kept as a last entry with code -1, so callers can tell it from a text
            // that simply ended by looking at result.back().
            if (position == nullptr) {
                result.emplace_back(-1, "");
                return result;
            }
            if (code == kScriptEndOfText)
                return result;
            result.emplace_back(code, token);
        }
    }

    // Collects across calls, so loops that expect one message per case must clear it first.
    MessageRecorder messages;
};

TEST_F(ScriptTokensTest, EveryKeywordIsFoundUnderItsCodeInAnyCase) {
    // The keyword list is included with both macros defined to give {text, code} pairs, so a
    // keyword or alias added to the .def file is tested here without a change.
    const std::vector<std::pair<const char*, int>> words = {
#define SCRIPT_KEYWORD(code, constant, text) {text, code},
#define SCRIPT_KEYWORD_ALIAS(code, text) {text, code},
#include "scripts/script_keywords.def"
#undef SCRIPT_KEYWORD
#undef SCRIPT_KEYWORD_ALIAS
    };
    for (const auto& [word, code] : words) {
        std::string upper = word;
        // toupper is undefined for negative values other than EOF, hence the cast through unsigned
        // char.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(findScriptKeyword(word), code) << word;
        EXPECT_EQ(findScriptKeyword(upper), code) << upper;
    }
    // These words differ from the names of their constants, so they are pinned by hand; the loop
    // above would accept whatever code the list gives them.
    EXPECT_EQ(findScriptKeyword("fail"), kScriptError);
    EXPECT_EQ(findScriptKeyword("warning"), kScriptWarn);
    EXPECT_EQ(findScriptKeyword("randomword"), -6);
}

TEST_F(ScriptTokensTest, SplitsTextIntoTokens) {
    using Tokens = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(tokens("x=5;"), (Tokens{{kScriptValue, "x"},
                                      {kScriptEquals, "="},
                                      {kScriptValue, "5"},
                                      {kScriptSemicolon, ";"}}));
    // Quotes take away a word's keyword meaning: the bare IF is kScriptIf and keeps its spelling,
    // while "if" and 'else' come out as plain values without their quotes.
    EXPECT_EQ(tokens("IF \"if\" 'else'"),
              (Tokens{{kScriptIf, "IF"}, {kScriptValue, "if"}, {kScriptValue, "else"}}));
    // The semicolon inside the comment gives no token; reading goes on with "end" on the next
    // line.
    EXPECT_EQ(tokens("f(a, b){}~ # comment ;\r\nend"), (Tokens{{kScriptValue, "f"},
                                                               {kScriptOpenParen, "("},
                                                               {kScriptValue, "a"},
                                                               {kScriptComma, ","},
                                                               {kScriptValue, "b"},
                                                               {kScriptCloseParen, ")"},
                                                               {kScriptOpenBrace, "{"},
                                                               {kScriptCloseBrace, "}"},
                                                               {kScriptTilde, "~"},
                                                               {kScriptEnd, "end"}}));
    // "~" ends a word of three or more characters, unless it follows "$x".
    EXPECT_EQ(tokens("default~ ab~ $$~x"), (Tokens{{kScriptDefault, "default"},
                                                   {kScriptTilde, "~"},
                                                   {kScriptValue, "ab~"},
                                                   {kScriptValue, "$$~x"}}));
}

TEST_F(ScriptTokensTest, QuotedStringsKeepBackslashesExceptLineBreaks) {
    using Tokens = std::vector<std::pair<int, std::string>>;
    // Only \n is translated, to a carriage return and line feed. \t stays as two characters, \'
    // keeps its backslash but does not end the string, and a double backslash stays double.
    EXPECT_EQ(tokens(R"("a\nb" "a\tb" 'it\'s' "a\\b")"), (Tokens{{kScriptValue, "a\r\nb"},
                                                                 {kScriptValue, "a\\tb"},
                                                                 {kScriptValue, "it\\'s"},
                                                                 {kScriptValue, "a\\\\b"}}));
    EXPECT_EQ(tokens("\"one \\\r\ntwo\" x"),
              (Tokens{{kScriptValue, "one two"}, {kScriptValue, "x"}}));
    // Only the real line break after the backslash counts, though it is dropped from the string: 1
    // + 1 = 2. The \n escape read earlier adds no line.
    EXPECT_EQ(scriptRunState().line, 2);
}

TEST_F(ScriptTokensTest, CountsLinesAcrossBlanksAndComments) {
    tokens("a # one\r\n\r\n# two\nb");
    EXPECT_EQ(scriptRunState().line, 4);
}

TEST_F(ScriptTokensTest, ReportsBadStringsAndOverlongTokens) {
    struct Case {
        std::string text;
        std::size_t size;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"x \"abc\r\ndef\"", kScriptBufferSize, "Unterminated string (\"abc)."},
        {"\"abc", kScriptBufferSize, "No terminator on string"},
        {"\"abcdef\"", 6, "String too long"},
        {"abcdef", 6, "Value too long"},
    };
    for (const Case& c : cases) {
        messages.clear();
        scriptRunState().line = 1;
        const auto result = tokens(c.text, c.size);
        ASSERT_FALSE(result.empty());
        EXPECT_EQ(result.back().first, -1) << c.text;
        ASSERT_EQ(messages.messages().size(), 1u) << c.text;
        EXPECT_EQ(messages.messages()[0].caption, "Script Error");
        EXPECT_EQ(messages.texts()[0], c.message + "\r\n\r\nFile: test, line: 1") << c.text;
    }
    // Exactly the buffer's size less one is accepted.
    EXPECT_EQ(tokens("\"abcde\" abcde", 6).size(), 2u);
}

TEST_F(ScriptTokensTest, ReplacesWholeWordDollarNWithTheCurrentItemsName) {
    ItemRecord sword;
    sword.name = "Sword";
    scriptRunState().currentItem = &sword;
    using Tokens = std::vector<std::pair<int, std::string>>;
    // $n is replaced even inside quotes, but only as a whole word: in "$name" more letters follow,
    // so it stays.
    EXPECT_EQ(tokens("\"$n bonus\" \"$name\""),
              (Tokens{{kScriptValue, "Sword bonus"}, {kScriptValue, "$name"}}));
}

TEST_F(ScriptTokensTest, ScansRawTextToADelimiterOutsideQuotes) {
    std::string text;
    char found = 0;
    const std::string source = "  a \"x;y\" b\r\n c  , rest";
    const char* position = scanToDelimiter(source.c_str(), text, 100, ",;", &found);
    ASSERT_NE(position, nullptr);
    // The semicolon in "x;y" does not stop the scan because it is quoted, and the quotes are kept.
    // Blanks at both ends go, and the line break becomes one space, which with the blank before c
    // makes two.
    EXPECT_EQ(text, "a \"x;y\" b  c");
    EXPECT_EQ(found, ',');
    // The returned position is just past the delimiter, so a caller can read on without skipping
    // it.
    EXPECT_STREQ(position, " rest");
    EXPECT_EQ(scriptRunState().line, 2);

    // Two ways to fail: the text ends before a delimiter, or the size of 4 is used up before the
    // semicolon is reached.
    EXPECT_EQ(scanToDelimiter("abc", text, 100, ";"), nullptr);
    EXPECT_EQ(scanToDelimiter("abcdef;", text, 4, ";"), nullptr);
    EXPECT_EQ(messages.texts().size(), 2u);
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(messages.texts()[0].rfind("Premature end found scanning for statement end", 0), 0u);
    EXPECT_EQ(messages.texts()[1].rfind("Buffer filled while scanning", 0), 0u);
}

TEST_F(ScriptTokensTest, ReadsNestedParenthesisedExpressions) {
    std::string text;
    const char* position = readParenExpression(" (a*(b+1)) rest", text, 256);
    ASSERT_NE(position, nullptr);
    // The outer pair is dropped and the inner one kept, so the scan must match parentheses rather
    // than stop at the first closing one.
    EXPECT_EQ(text, "a*(b+1)");
    EXPECT_STREQ(position, " rest");
    // The closing parenthesis has to be on the same line; a break before it is an error even
    // though one follows.
    EXPECT_EQ(readParenExpression("(a\r\n)", text, 256), nullptr);
    EXPECT_EQ(readParenExpression("a)", text, 256), nullptr);
    EXPECT_EQ(messages.texts()[0].rfind("Missing ')' on if/for", 0), 0u);
    EXPECT_EQ(messages.texts()[1].rfind("Missing '('", 0), 0u);
}

// Skips the statement that starts the text; what follows it.
std::string skipFirst(const std::string& text) {
    std::string token;
    int code = 0;
    // skipStatement expects the statement's first token to be read already: it takes that token's
    // code and text, and the position after it.
    const char* position = readToken(text.c_str(), token, kScriptBufferSize, code);
    position = skipStatement(position, code, token, kScriptBufferSize);
    return position == nullptr ? "<failed>" : std::string(position);
}

TEST_F(ScriptTokensTest, SkipsWholeStatementsWithTheirBlocks) {
    // Each case ends in " next", so a skip that stops early or runs on shows in the remainder.
    // Nested blocks check that an inner endif or endwhile does not close the outer statement, and
    // "a;b" that a quoted semicolon does not end one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"var a, b; next", " next"},
        {"add x \"a;b\" ; next", " next"},
        {"if (a) if (b) x=1; endif elseif (c) y=2; else z=3; endif next", " next"},
        {"for (i=0; i<3; i=i+1) while (1) endwhile endfor next", " next"},
        {"switch (x) 1, 2 ~ a=1; end default ~ end endswitch next", " next"},
        {"list a ~ x=1; end destination d; endlist next", " next"},
        {"x = max(1, 2); next", " next"},
        {"title \"t\" next", " next"},
        {"menuitem \"M\" { a=1; } next", " next"},
        {"submenu \"S\"; menuitem \"M\" { } endsubmenu next", " next"},
        {"context (src) a = 1; endcontext next", " next"},
    };
    for (const auto& [text, rest] : cases)
        EXPECT_EQ(skipFirst(text), rest) << text;
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptTokensTest, SkippingReportsBrokenStatements) {
    // The expected texts are beginnings of messages. An end closes only its own branch, so "switch
    // (x) 1 ~ a=1; end" still lacks its endswitch, while "list a ~ x=1;" already fails for want of
    // the end.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x = 1 if", "Keyword \"if\" found; expecting semicolon"},
        {"endif", "Unmatched endif found"},
        {"if (a) x=1;", "Error in if -- endif may be missing."},
        // The message names the line of the if, not the end of the text.
        {"if (a)\r\nx=1;\r\n", "Error in if -- endif may be missing.\r\n\r\nFile: test, line: 1"},
        {"list a ~ x=1;", "Missing end after ~ (started around line 1)"},
        {"list a", "Missing end after ~ (started around line 1)"},
        {"list", "Missing endlist"},
        {"switch (x) 1 ~ a=1; end", "Missing endswitch"},
        {"menuitem \"M\"; {", "Never found body of menuitem -- no '{' found."},
        {"menuitem \"M\"", "Premature end of script"},
        {"menuitem \"M\" { a=1;", "Premature end of script"},
        {"submenu \"S\"; x endsubmenu", "Expected submenu; found 'x'."},
        {"submenu \"S\"; menuitem \"M\" { }", "Premature end of script"},
        {"for (a) x=1;", "Premature end of script"},
    };
    for (const auto& [text, message] : cases) {
        messages.clear();
        scriptRunState().line = 1;
        EXPECT_EQ(skipFirst(text), "<failed>") << text;
        // Exactly one message: an error found inside a nested statement must not be reported again
        // by the statements around it.
        ASSERT_EQ(messages.texts().size(), 1u) << text;
        EXPECT_EQ(messages.texts()[0].rfind(message, 0), 0u) << messages.texts()[0];
    }
}

// Adds a directory for script files to the token fixture, whose run state the header reader uses
// too.
class ScriptHeaderTest : public ScriptTokensTest {
  protected:
    ScriptDirectory directory;
};

TEST_F(ScriptHeaderTest, ReadsTheHeaderAndFindsTheBody) {
    const std::string path = directory.write("convert.cnv", "\"Conversion script v. 1\"\r\n"
                                                            "gamesystem \"Alpha\" Beta\r\n"
                                                            "title \"From alpha\";\r\n"
                                                            "convlevels 3 7\r\n"
                                                            "menuitem \"Go\" { x = 1; }\r\n"
                                                            "var x;\r\n");
    ScriptHeader header;
    ASSERT_EQ(readScriptHeader(path, header), 1);
    EXPECT_EQ(header.sourceGameSystem, "Alpha");
    EXPECT_EQ(header.destinationGameSystem, "Beta");
    EXPECT_EQ(header.title, "From alpha");
    EXPECT_EQ(header.fromLevel, 3);
    EXPECT_EQ(header.toLevel, 7);
    // The body starts where the header's last statement ended.
    EXPECT_EQ(header.text.substr(header.bodyStart), "\r\nvar x;\r\n");
    EXPECT_EQ(scriptRunState().line, 5);

    // A script may consist of its first line alone, in either kind of quotes and any case. The
    // body is then empty and starts at the text's end; the header object is reused, so the old
    // offset must be overwritten.
    const std::string empty = directory.write("empty.cnv", "'conversion SCRIPT v. 1'");
    ASSERT_EQ(readScriptHeader(empty, header), 1);
    EXPECT_EQ(header.bodyStart, header.text.size());
}

TEST_F(ScriptHeaderTest, RefusesFilesThatAreNoScripts) {
    // An unquoted keyword such as if is no game system name, a 26-letter name exceeds the limit,
    // and a title needs a value before its semicolon.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"Something else\"", "The file bad.cnv is not formatted as a script."},
        {"\"Conversion script v. 1\" gamesystem a if", "Game system string expected"},
        {"\"Conversion script v. 1\" gamesystem abcdefghijklmnopqrstuvwxyz b", "Value too long"},
        {"\"Conversion script v. 1\" title ;", "Script title expected."},
    };
    for (const auto& [text, message] : cases) {
        messages.clear();
        ScriptHeader header;
        EXPECT_EQ(readScriptHeader(directory.write("bad.cnv", text), header), 0) << text;
        ASSERT_EQ(messages.texts().size(), 1u) << text;
        EXPECT_EQ(messages.texts()[0].rfind(message, 0), 0u) << messages.texts()[0];
    }
    messages.clear();
    ScriptHeader header;
    const std::string missing = directory.path() + "/missing.cnv";
    EXPECT_EQ(readScriptHeader(missing, header), 0);
    // The whole text is compared: the message gives the full path and carries no file and line
    // ending, as no script was being read.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Conversion script " + missing + " doesn't exist"});
}

TEST_F(ScriptHeaderTest, ScriptFileNamesStayInsideTheSourceDirectory) {
    std::string path;
    // The test writes neither file, so the answer depends on the name; subdirectories are allowed.
    EXPECT_TRUE(scriptFilePath("rules.inc", path));
    EXPECT_EQ(path.rfind(directory.path(), 0), 0u);
    EXPECT_TRUE(scriptFilePath("sub/rules.inc", path));
    // Refused are the empty name, steps up with either slash, names starting at a root, and drive
    // letters, even the relative c:rel.txt. In sub\..\..\x the first step up only undoes sub; the
    // second leaves the directory.
    for (const char* name : {"", "../secret.txt", "sub\\..\\..\\x", "/etc/passwd",
                             "\\windows\\win.ini", "c:\\boot.ini", "c:rel.txt"})
        EXPECT_FALSE(scriptFilePath(name, path)) << name;
}

TEST_F(ScriptHeaderTest, CommentLineReaderGivesTrimmedLinesWithoutComments) {
    const std::string path = directory.write("list.txt", "  first  \r\n# only a comment\r\n\r\n"
                                                         "second # note\r\n\tthird");
    CommentLineReader reader(path);
    ASSERT_TRUE(reader.isOpen());
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line) == 1)
        lines.push_back(line);
    // Lines left empty after the comment and blanks are removed are skipped, not returned as empty
    // strings, and the last line counts though no break ends it.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
}

} // namespace
