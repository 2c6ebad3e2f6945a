/*
 * Checks how single nodes are read and in what form they are written: macro calls, text lines,
 * comments, sublists, nested categories and options. The file tests wrap a body in one category
 * named A, read it, and compare either the nodes or the text written from them. That written text
 * is normalized, so it often differs from the input while meaning the same. Two tests work without
 * a file, on the storage that packs a call's name and arguments together.
 */
#include "tests/mds/mds_call_arguments.h"
#include "tests/mds/mds_test_files.h"
#include "tests/support/message_recorder.h"

namespace {

// The body of the one category "A" of a file.
const MdsNodes& readBody(MacroDataSheet& document, const std::string& body) {
    EXPECT_TRUE(readMds(document, kMdsHead + "cat A\r\n" + body + "end\r\nend\r\n"));
    // Static, because the function returns a reference to it.
    static const MdsNodes none;
    return document.categories.empty() ? none : document.categories[0]->children;
}

// What the category's body is written as.
std::string writtenBody(MacroDataSheet& document) {
    const std::string text = writeMds(document);
    // The 8 is the length of "cat A \r\n", written with a blank after the name. The body then runs
    // up to the last "end" that has a tab before it, which closes category A; nested ones come
    // earlier.
    const std::size_t start = text.find("cat A \r\n") + 8;
    return text.substr(start, text.rfind("\tend \r\n") - start);
}

std::vector<std::string> argumentsOf(const MdsNodes& nodes) {
    // Anything but exactly one macro call gives a marker that matches no expected list, which also
    // guards the cast below.
    if (nodes.size() != 1 || nodes[0]->kind != kMdsMacro)
        return {"(no call)"};
    return argumentsOf(static_cast<const MdsMacroNode&>(*nodes[0]));
}

struct CallCase {
    const char* line;
    std::vector<std::string> arguments;
};

TEST_F(MdsTest, MacroCallsReadInEveryForm) {
    // Tabs split the plain form, commas the one in parentheses, but neither does so inside $( ) or
    // quotes: "x$(y, z)w" stays one argument. Two tabs in a row hold an empty argument, while a
    // tab at the line's end adds none, so a last empty one has to be written as "". A backslash at
    // the line's end joins the next line. A define takes its name first and the rest of the line
    // as one value.
    const CallCase cases[] = {
        {"$$f\ta\tb c\t\tlast\r\n", {"a", "b c", "", "last"}},
        {"$$f\t  lead\r\n", {"lead"}},
        {"$$f\t\r\n", {}},
        {"$$f\t\"q \\\"x\\\" \\\\ y\"  \tz\r\n", {"q \"x\" \\ y", "z"}},
        {"$$f\tjoined\\\r\nline\r\n", {"joinedline"}},
        {"$$f(a, b)\r\n", {"a", "b"}},
        {"$$f()\r\n", {}},
        {"$$f(\r\n  a, # note\r\n  b\r\n)\r\n", {"a", "b\r\n"}},
        {"$$f(x$(y, z)w, \"p)q\" )\r\n", {"x$(y, z)w", "p)q"}},
        {"$$f\tx$(a\tb)\r\n", {"x$(a\tb)"}},
        {"$$f\ta\t\"\"\r\n", {"a", ""}},
        {"$$define RATE  3 x\r\n", {"RATE", "3 x"}},
        {"$$define RATE\r\n", {"RATE"}},
        // After a lone CR the value starts on the next byte; blanks there are
        // dropped, since the written line could not keep them.
        {"$$define RATE\r \n", {"RATE"}},
        {"$$define RATE\r  3\r\n", {"RATE", "3"}},
    };
    for (const CallCase& call : cases) {
        SCOPED_TRACE(call.line);
        MessageRecorder recorder;
        MacroDataSheet document;
        EXPECT_EQ(argumentsOf(readBody(document, call.line)), call.arguments);
        EXPECT_TRUE(recorder.messages().empty());
    }
}

TEST_F(MdsTest, MacroArgumentsRoundTripThroughTheirWrittenForm) {
    // Each text tests one reason for quoting: a $( ) group, quotes, a backslash, a leading blank,
    // a tab. Plain inner blanks need none. The first empty text is written as nothing between two
    // tabs, but the last one needs "" or reading would drop it.
    const std::vector<std::string> arguments = {"plain words", "$(a, b)", "say \"hi\"", "\"",
                                                "back\\slash", " lead",   "tab\there",  "",
                                                "x",           ""};
    MacroDataSheet document;
    document.categories.push_back(initMdsCategoryNode("A", 0));
    auto call = std::make_unique<MdsMacroNode>("spell", 1);
    setArguments(*call, arguments);
    document.categories[0]->children.push_back(std::move(call));
    const std::string body = writtenBody(document);
    EXPECT_EQ(body, "\t$$spell\tplain words\t\"$(a, b)\"\t\"say \\\"hi\\\"\"\t\"\\\"\"\t"
                    "\"back\\\\slash\"\t\" lead\"\t\"tab\there\"\t\tx\t\"\"\r\n");
    MacroDataSheet back;
    EXPECT_EQ(argumentsOf(readBody(back, body)), arguments);

    // A call without arguments keeps the tab after its name and reads back as having none.
    document.categories[0]->children[0] = std::make_unique<MdsMacroNode>("lore", 1);
    EXPECT_EQ(writtenBody(document), "\t$$lore\t\r\n");
}

// Each edit rebuilds the call's one block of texts from the old one: the
// texts it does not edit must come through unchanged.
TEST(MdsCallTexts, EditsKeepTheOtherTexts) {
    MdsMacroNode call("spell", 1);
    // Setting an argument past the end fills the gap, so arguments 0 and 1 come into being as
    // empty texts.
    call.texts.setArgument(2, "c");
    EXPECT_EQ(argumentsOf(call), (std::vector<std::string>{"", "", "c"}));
    call.texts.setArgument(0, "a");
    call.texts.setName("ward");
    EXPECT_EQ(call.texts.name(), "ward");
    EXPECT_EQ(argumentsOf(call), (std::vector<std::string>{"a", "", "c"}));
    // Reading past the last argument gives an empty text, the same as for an argument that is
    // there but empty.
    EXPECT_EQ(call.texts.argument(3), "");
    call.texts.setArgument(1, "a much longer text than the others");
    // Shrinking drops arguments from the end, here "c", and keeps the name and the earlier ones.
    call.texts.resizeArguments(2);
    EXPECT_EQ(call.texts.name(), "ward");
    EXPECT_EQ(argumentsOf(call),
              (std::vector<std::string>{"a", "a much longer text than the others"}));
    call.texts.setName("");
    call.texts.resizeArguments(0);
    EXPECT_EQ(call.texts.name(), "");
    EXPECT_EQ(call.texts.argumentCount(), 0u);
}

// A call keeps short texts inside itself and longer ones in a block of their
// own: edits that cross between the two forms, and edits whose new text is a
// view of the call's own texts, must keep every text.
TEST(MdsCallTexts, EditsAcrossShortAndLongTextsKeepEveryText) {
    struct TextsCase {
        const char* what;
        std::string name;
        std::vector<std::string> arguments;
    };
    // The second and third cases lie either side of the inline limit: "spell" with 27, 1 and 2
    // bytes makes 35, and one more byte makes 36. The last two differ in the number of arguments
    // instead, with almost no text.
    const TextsCase cases[] = {
        {"empty", "", {}},
        {"just fits inside", "spell", {std::string(27, 'a'), "b", "cd"}},
        {"one byte too long", "spell", {std::string(27, 'a'), "b", "cde"}},
        {"long name", std::string(300, 'n'), {"x"}},
        {"many empty arguments", "f", std::vector<std::string>(254)},
        {"more arguments than a byte counts", "f", std::vector<std::string>(255)},
    };
    for (const TextsCase& each : cases) {
        SCOPED_TRACE(each.what);
        std::string joined = each.name;
        // Holds where each text ends in the joined string, the name first. For "spell" with
        // arguments of 27, 1 and 2 bytes that is 5, 32, 33 and 35.
        std::vector<std::uint32_t> ends{static_cast<std::uint32_t>(joined.size())};
        for (const std::string& argument : each.arguments) {
            joined += argument;
            ends.push_back(static_cast<std::uint32_t>(joined.size()));
        }
        MdsMacroNode call("", 1);
        call.texts = MdsCallTexts(joined, ends);
        EXPECT_EQ(call.texts.name(), each.name);
        EXPECT_EQ(argumentsOf(call), each.arguments);

        // Builds the same call a second way, through the edits, which must end in the same texts
        // as the constructor.
        MdsMacroNode built(each.name, 1);
        setArguments(built, each.arguments);
        EXPECT_EQ(built.texts.name(), each.name);
        EXPECT_EQ(argumentsOf(built), each.arguments);

        // Grows past the short form and shrinks back into it, taking its
        // new texts from its own.
        std::vector<std::string> expected = each.arguments;
        expected.push_back(each.name + std::string(40, 'z'));
        // The index equals the current number of arguments, so this appends.
        call.texts.setArgument(expected.size() - 1, expected.back());
        expected.push_back(expected.back());
        // The new text is a view into the very storage being rebuilt, so the old block must
        // outlive the copying. The next line does the same with the name.
        call.texts.setArgument(expected.size() - 1, call.texts.argument(expected.size() - 2));
        call.texts.setName(call.texts.argument(expected.size() - 1));
        EXPECT_EQ(call.texts.name(), expected.back());
        EXPECT_EQ(argumentsOf(call), expected);
        call.texts.resizeArguments(1);
        // A short view of the long name replaces it: "spell" has become "spell" and forty z, and
        // is now cut to "spe".
        call.texts.setName(call.texts.name().substr(0, 3));
        call.texts.setArgument(0, call.texts.name());
        EXPECT_EQ(call.texts.name(), expected.back().substr(0, 3));
        EXPECT_EQ(argumentsOf(call), std::vector<std::string>{std::string(call.texts.name())});

        MdsCallTexts moved = std::move(built.texts);
        EXPECT_EQ(moved.name(), each.name);
        EXPECT_EQ(moved.argumentCount(), each.arguments.size());
        // Moves the texts back into the object they were taken from, which must still accept an
        // assignment after being emptied.
        built.texts = std::move(moved);
        EXPECT_EQ(argumentsOf(built), each.arguments);
    }
}

TEST_F(MdsTest, TextLinesAndCommentsAreWrittenInOneForm) {
    MacroDataSheet document;
    // A line that starts with no keyword is a text line. One blank after "textline" belongs to the
    // keyword and a second to the text, hence " two spaces". The # line leaves no node, and the
    // two characters \n in a text stay as they are.
    const MdsNodes& nodes = readBody(document, "Every spell\tcosts $(RATE).\r\n"
                                               "\"Quoted\" start\r\n"
                                               "textline  two spaces\r\n"
                                               "word\r\n"
                                               "# skipped\r\n"
                                               "joined \\\r\nline \\n kept\r\n"
                                               "comment \"A note\"\r\n"
                                               "comment plain\r\n");
    std::vector<std::string> texts;
    // Comments are read through the text type as well; the cast is unchecked, so the body may hold
    // no other kind of node.
    for (const auto& node : nodes)
        texts.push_back(static_cast<const MdsTextNode&>(*node).text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Every spell\tcosts $(RATE).", "\"Quoted\" start",
                                               " two spaces", "word", "joined line \\n kept",
                                               "A note", "plain"}));
    EXPECT_EQ(nodes[5]->kind, kMdsComment);
    EXPECT_EQ(writtenBody(document), "\t\ttextline Every spell\tcosts $(RATE).\r\n"
                                     "\t\ttextline \"Quoted\" start\r\n"
                                     "\t\ttextline  two spaces\r\n"
                                     "\t\ttextline word\r\n"
                                     "\t\ttextline joined line \\n kept\r\n"
                                     "\tcomment \"A note\" \r\n"
                                     "\tcomment plain \r\n");
}

TEST_F(MdsTest, SublistsGoFirstAndMergeByNameWhileNestedCategoriesStayApart) {
    MacroDataSheet document;
    // Five folders and lines come in and four nodes come out: the second sublist joins the first
    // despite its case, while the two categories of one name stay separate and keep their place
    // after the text line.
    const MdsNodes& nodes = readBody(document, "textline first\r\n"
                                               "cat Nested\r\ntextline n\r\nend\r\n"
                                               "sublist S sort 2 memlist\r\ntextline s1\r\nend\r\n"
                                               "sublist s class C memlist\r\ntextline s2\r\nend\r\n"
                                               "cat Nested\r\nend\r\n");
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->kind, kMdsSublist);
    EXPECT_EQ(nodes[1]->kind, kMdsText);
    EXPECT_EQ(nodes[2]->kind, kMdsCategory);
    EXPECT_EQ(nodes[3]->kind, kMdsCategory);
    const auto& sublist = static_cast<const MdsSublistNode&>(*nodes[0]);
    EXPECT_EQ(sublist.children.size(), 2u);
    // The merged sublist keeps the name and sort order of the first and gains the class given only
    // by the second.
    EXPECT_EQ(sublist.sortOrder, 2);
    EXPECT_EQ(sublist.className, "C");
    // A nested category is written from the left margin.
    EXPECT_EQ(writtenBody(document), "\tsublist S \r\n"
                                     "\t\tsort 2 \r\n"
                                     "\t\tclass C \r\n"
                                     "\t\tmemlist \r\n"
                                     "\t\t\ttextline s1\r\n"
                                     "\t\t\ttextline s2\r\n"
                                     "\t\tend \r\n"
                                     "\t\ttextline first\r\n"
                                     "cat Nested \r\n"
                                     "\t\ttextline n\r\n"
                                     "\tend \r\n"
                                     "cat Nested \r\n"
                                     "\tend \r\n");
}

TEST_F(MdsTest, OptionsReadOneNodeEachWithALabel) {
    MacroDataSheet document;
    const MdsNodes& nodes =
        readBody(document, "opt text Focus Staff begin add Bonus 1 noprint end end\r\n");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(static_cast<const MdsOptionNode&>(*nodes[0]).label, "Focus (Staff)");
    EXPECT_EQ(static_cast<const MdsOptionNode&>(*nodes[1]).label, "Bonus (1)");
    EXPECT_EQ(writtenBody(document), "\t\topt text Focus Staff end \r\n"
                                     "\t\topt begin add Bonus 1 noprint end end \r\n");
}

} // namespace
