/*
 * Exercises reading, merging and writing macro data sheets, on a sample file and on short texts
 * put together in the tests. A test fills a MacroDataSheet through readMds, in some cases again
 * with the merge flag, then looks at the node tree, the macros or the text from writeMds. A
 * MessageRecorder must exist before the read whose messages it is to hold. Includes are looked up
 * from document.path, so tests that need them set the path and the working directory first.
 */
#include "core/damaged_file.h"
#include "mds/mds_cell_help.h"
#include "mds/mds_document.h"
#include "tests/mds/mds_call_arguments.h"
#include "tests/mds/mds_test_files.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// The cast is to a reference, so a node of another type throws std::bad_cast and fails the test
// instead of yielding a null pointer. The pointer itself must not be null.
template <typename Node>
const Node& nodeAs(const std::unique_ptr<MdsNode>& node) {
    return dynamic_cast<const Node&>(*node);
}

TEST_F(MdsTest, SampleReadsIntoItsTreeAndWritesBackUnchanged) {
    MessageRecorder recorder;
    const std::string bytes = readSampleFile("emberfall_spells.mds");
    // document.path is a bare file name, so the sample's include is found only with the samples
    // directory as the working directory.
    fs::current_path(VELL_SAMPLES_DIR);
    MacroDataSheet document;
    document.path = "emberfall_spells.mds";
    ASSERT_TRUE(readMds(document, bytes));
    EXPECT_TRUE(recorder.texts().empty());

    EXPECT_EQ(document.gameSystemName, "Emberfall");
    ASSERT_NE(document.gameSystem, nullptr);
    EXPECT_EQ(document.level, 2);
    EXPECT_EQ(document.faceName, "Georgia");
    EXPECT_EQ(document.pointSize, 10);
    ASSERT_EQ(document.macroDefines.size(), 1u);
    EXPECT_EQ(document.macroDefines[0].value, "3");
    EXPECT_EQ(document.dataFileNames,
              (std::vector<std::string>{"emberfall_skills.cds", "emberfall_gear.cds"}));
    // This list comes from the define section, while macroDefines above holds the $$define lines;
    // the two are kept apart.
    ASSERT_EQ(document.sheetDefines.size(), 1u);
    EXPECT_EQ(document.sheetDefines[0].name, "spellCap");
    ASSERT_TRUE(document.options);
    // The include's macros and the local ones are known.
    EXPECT_NE(findMacro(document.macros, "skill"), nullptr);
    EXPECT_NE(findMacro(document.macros, "spell"), nullptr);
    // The relic macro declares an argument of every type.
    const MacroDefinition* relic = findMacro(document.macros, "relic");
    ASSERT_NE(relic, nullptr);
    // The range takes six entries, so the macro must have at least that many argument types. Index
    // 5 is the user-defined one, and its type object is checked next.
    EXPECT_EQ(std::vector<int>(relic->argumentTypes.begin(), relic->argumentTypes.begin() + 6),
              (std::vector<int>{0, 1, 2, 3, 4, kMacroArgUserDefined}));
    EXPECT_NE(relic->userArgumentTypes[5], nullptr);

    ASSERT_EQ(document.categories.size(), 3u);
    const MdsCategoryNode& spells = *document.categories[0];
    EXPECT_EQ(spells.sortOrder, 1);
    // An index of 1 means that one sublist stands ahead of the leaves, which is why children[0]
    // can be read as a sublist below.
    ASSERT_EQ(firstLeafIndex(spells), 1u);
    const auto& wards = nodeAs<MdsSublistNode>(spells.children[0]);
    EXPECT_EQ(wards.depth, 1);
    EXPECT_EQ(wards.columnWidths, (std::vector<int16_t>{60, 120, 80}));
    EXPECT_EQ(wards.categoryName, "Warding");
    EXPECT_EQ(wards.className, "Abjuration");
    EXPECT_EQ(wards.rand, 1);
    const auto& circle = nodeAs<MdsMacroNode>(wards.children[0]);
    EXPECT_EQ(circle.depth, 2);
    EXPECT_EQ(argumentsOf(circle),
              (std::vector<std::string>{"Circle of \"Ash\"", "ashCircle", "Warding"}));
    const auto& option = nodeAs<MdsOptionNode>(spells.children[spells.children.size() - 2]);
    EXPECT_EQ(option.label, "Focus (Staff)");

    EXPECT_EQ(writeMds(document), bytes);
}

TEST_F(MdsTest, CellHelpIsTheMacrosOrItsArgumentsDescription) {
    MessageRecorder recorder;
    fs::current_path(VELL_SAMPLES_DIR);
    MacroDataSheet document;
    document.path = "emberfall_spells.mds";
    ASSERT_TRUE(readMds(document, readSampleFile("emberfall_spells.mds")));
    // Looks up the macros of the calls in the document, so that relic and spell have a definition
    // to take help from. The unknown node below belongs to no document and is not looked up.
    resolveDocumentMacros(document);
    const MdsNode& relic = *document.categories[2]->children[0];
    const MdsNode& spell = *document.categories[0]->children[2];
    const MdsNode& comment = *document.categories[0]->children[1];
    MdsMacroNode unknown("nosuch", 1);
    struct Case {
        const MdsNode& node;
        // 0 and -1 both ask for the macro's own description, and n from 1 up for that of its nth
        // argument. The spell macro has three arguments, so cell 4 has no help.
        int cell;
        std::optional<std::string> help;
    };
    const Case cases[] = {
        {relic, 0, "A relic of one of the spell schools"},
        {relic, -1, "A relic of one of the spell schools"},
        {relic, 1, "The relic's name"},
        {relic, 6, "Its school"},
        {relic, 7, std::nullopt},
        {spell, 0, "A spell of Emberfall bought by rank"},
        {spell, 1, "The spell's name"},
        {spell, 4, std::nullopt},
        {comment, 0, std::nullopt},
        {unknown, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(getLabel(const_cast<MdsNode&>(c.node)) + " " + std::to_string(c.cell));
        EXPECT_EQ(cellHelpText(c.node, c.cell), c.help);
    }
}

TEST_F(MdsTest, FileOfAnotherHeaderIsRefusedUnread) {
    // Each header departs from the accepted one in a single way: the version, the letter case, a
    // missing word or a trailing space. The comparison is therefore exact.
    for (const char* header : {"Macro Data Sheet file v. 2", "macro data sheet file v. 1",
                               "Data Sheet file v. 1", "Macro Data Sheet file v. 1 "}) {
        SCOPED_TRACE(header);
        MessageRecorder recorder;
        MacroDataSheet document;
        EXPECT_FALSE(
            readMds(document, "\"" + std::string(header) +
                                  "\" gamesystem Emberfall cat A textline x\r\nend end\r\n"));
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.messages()[0].caption, "Unrecognized File Format");
        EXPECT_EQ(recorder.messages()[0].text, "This file does not appear to be a data sheet.");
        // The text after the header is well formed, so empty fields here show that reading stopped
        // at the header.
        EXPECT_TRUE(document.gameSystemName.empty());
        EXPECT_TRUE(document.categories.empty());
    }
}

TEST_F(MdsTest, TopLevelCategoriesMergeByNameButNestedOnesDoNot) {
    MacroDataSheet document;
    ASSERT_TRUE(
        readMds(document, kMdsHead + "cat Spells\r\ntextline one\r\nend\r\n"
                                     "cat SPELLS\r\ntextline two\r\n"
                                     "sublist S memlist\r\ncat Inner\r\nend\r\ncat inner\r\nend\r\n"
                                     "end\r\nend\r\nend\r\n"));
    ASSERT_EQ(document.categories.size(), 1u);
    const MdsCategoryNode& spells = *document.categories[0];
    // The two categories become one holding S, one and two. S came last in the file but stands at
    // index 0, because sublists go ahead of leaves.
    ASSERT_EQ(spells.children.size(), 3u);
    EXPECT_EQ(nodeAs<MdsTextNode>(spells.children[1]).text, "one");
    EXPECT_EQ(nodeAs<MdsTextNode>(spells.children[2]).text, "two");
    const auto& sublist = nodeAs<MdsSublistNode>(spells.children[0]);
    // Inner and inner differ only in letter case, which would have merged them at the top level.
    EXPECT_EQ(sublist.children.size(), 2u);
    // A category inside a sublist stands at depth 0.
    EXPECT_EQ(nodeAs<MdsCategoryNode>(sublist.children[0]).depth, 0);
    // The name is found whatever its letter case, and the result points at the document's own
    // node, not at a copy.
    EXPECT_EQ(findMdsCategory(document.categories, "spells"), &spells);
}

TEST_F(MdsTest, SublistsAfterLeavesMoveFirstAtAnyDepthAndInAMerge) {
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kMdsHead + "cat Spells\r\ntextline one\r\n"
                                             "sublist Outer memlist\r\ntextline a\r\n"
                                             "sublist Inner memlist\r\ntextline b\r\nend\r\n"
                                             "end\r\nend\r\nend\r\n"));
    // The last argument makes this a merge: Late goes into the Spells category that the first read
    // left in the document.
    ASSERT_TRUE(readMds(
        document, kMdsHead + "cat Spells\r\nsublist Late memlist\r\nend\r\nend\r\nend\r\n", true));
    const auto labels = [](const MdsFolderNode& folder) {
        std::vector<std::string> shown;
        for (const auto& child : folder.children)
            shown.push_back(getLabel(*child));
        return shown;
    };
    const MdsCategoryNode& spells = *document.categories[0];
    // Late is placed after the sublists already there and before the first leaf, so sublists keep
    // their order of arrival among themselves.
    EXPECT_EQ(labels(spells), (std::vector<std::string>{"Outer", "Late", "one"}));
    EXPECT_EQ(labels(nodeAs<MdsSublistNode>(spells.children[0])),
              (std::vector<std::string>{"Inner", "a"}));
}

// documentHead is read into an empty document, then fileHead is merged into it. text is compared
// only when there is a caption.
struct MergeCase {
    const char* documentHead;
    const char* fileHead;
    const char* caption; // null: the merge succeeds
    const char* text;
};

TEST_F(MdsTest, MergeRefusesAnotherGameSystemOrLevel) {
    // The second case gets as far as the level check with "emberfall", so game system names match
    // without regard to letter case. In the third, a document at level 0 accepts a file at level
    // 3.
    const MergeCase cases[] = {
        {"gamesystem Emberfall level 2", "gamesystem Orvel level 2", "Game System Mismatch",
         "The game system for this data sheet (Emberfall) does not match the game system for "
         "the data sheet being merged (Orvel)."},
        {"gamesystem Emberfall level 2", "gamesystem emberfall level 3", "Level Mismatch",
         "The level for this data sheet (2) does not match the level for the data sheet being "
         "merged (3)."},
        {"gamesystem Emberfall level 0", "gamesystem EMBERFALL level 3", nullptr, nullptr},
    };
    for (const MergeCase& merge : cases) {
        SCOPED_TRACE(merge.fileHead);
        MessageRecorder recorder;
        MacroDataSheet document;
        const std::string head = "\"Macro Data Sheet file v. 1\" ";
        ASSERT_TRUE(readMds(document, head + merge.documentHead + " title Mine end\r\n"));
        // Kept for comparison because even a merge that succeeds must not take over the file's
        // level: in the third case it stays 0 and does not become 3.
        const int level = document.level;
        EXPECT_EQ(readMds(document, head + merge.fileHead + " title Theirs end\r\n", true),
                  merge.caption == nullptr);
        // The document's title stands whether the merge is refused or goes through.
        EXPECT_EQ(document.title, "Mine");
        EXPECT_EQ(document.level, level);
        if (merge.caption) {
            ASSERT_EQ(recorder.messages().size(), 1u);
            EXPECT_EQ(recorder.messages()[0].caption, merge.caption);
            EXPECT_EQ(recorder.messages()[0].text, merge.text);
        } else {
            EXPECT_TRUE(recorder.messages().empty());
        }
    }
}

TEST_F(MdsTest, DefinesKeepDuplicatesInOneFileButAMergeKeepsTheDocumentsValue) {
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kMdsHead + "$$define RATE 3\r\n$$define RATE 4\r\n"
                                             "$$define EMPTY \r\nend\r\n"));
    // Both RATE lines are kept within one file, and a define with nothing after its name still
    // counts, with an empty value.
    ASSERT_EQ(document.macroDefines.size(), 3u);
    EXPECT_EQ(document.macroDefines[1].value, "4");
    EXPECT_EQ(document.macroDefines[2].value, "");
    ASSERT_TRUE(
        readMds(document, kMdsHead + "$$define rate 9\r\n$$define NEW  a b \r\nend\r\n", true));
    // Only NEW was added, making four. The merged "rate 9" is dropped because RATE is already
    // there under another letter case.
    ASSERT_EQ(document.macroDefines.size(), 4u);
    EXPECT_EQ(document.macroDefines[0].value, "3");
    EXPECT_EQ(document.macroDefines[3].name, "NEW");
    // The two spaces before the value are skipped, but the one after it belongs to the value.
    EXPECT_EQ(document.macroDefines[3].value, "a b ");
}

TEST_F(MdsTest, MergeKeepsTheDocumentsMacrosAndLearnsOnlyNewOnes) {
    MessageRecorder recorder;
    const std::string sample = readSampleFile("emberfall_spells.mds");
    fs::current_path(VELL_SAMPLES_DIR);
    MacroDataSheet document;
    document.path = "emberfall_spells.mds";
    ASSERT_TRUE(readMds(document, sample));
    // The sample into itself, then a file redefining a local and an included
    // macro beside a new one: the document's macros were known before, so
    // nothing is defined twice.
    ASSERT_TRUE(readMds(document, sample, true));
    ASSERT_TRUE(readMds(document,
                        kMdsHead + "$$macro SPELL(a) {{x}}\r\n$$macro skill(a) {{x}}\r\n"
                                   "$$macro ward(name) {{item \"$(name)\" level 1 }}\r\n"
                                   "cat Spells\r\n$$ward\tShield\r\nend\r\nend\r\n",
                        true));
    EXPECT_TRUE(recorder.texts().empty());
    // The merged SPELL takes one argument, so a count of three proves that the document's own
    // definition survived. The same holds for skill with its four.
    EXPECT_EQ(findMacro(document.macros, "spell")->argumentNames.size(), 3u);
    EXPECT_EQ(findMacro(document.macros, "skill")->argumentNames.size(), 4u);
    ASSERT_NE(findMacro(document.macros, "ward"), nullptr);
    const auto& spells = document.categories[0]->children;
    // The merged file's category joined the existing Spells, so its call is now the last child
    // there.
    EXPECT_EQ(dynamic_cast<const MdsMacroNode&>(*spells.back()).texts.name(), "ward");

    // What is saved reads back without a duplicate.
    MacroDataSheet back;
    // The written text still names the sample's include, which is looked up from this path.
    back.path = document.path;
    ASSERT_TRUE(readMds(back, writeMds(document)));
    EXPECT_TRUE(recorder.texts().empty());
    EXPECT_NE(findMacro(back.macros, "ward"), nullptr);
}

// Lays out a fresh directory with one include in sheets, beside where the document is said to be,
// and one a level above it. Both files exist, so a macro that stays unknown means its include was
// refused, not that it was absent.
class MdsIncludeTest : public MdsTest {
  protected:
    void SetUp() override {
        // The random number gives each run a directory of its own, so runs side by side do not
        // remove each other's files.
        directory_ =
            fs::temp_directory_path() / ("mds_include_" + std::to_string(std::random_device()()));
        fs::create_directories(directory_ / "sheets");
        writeFile(directory_ / "sheets" / "spells.inc", "$$macro bolt(n) {{item $(n)}}\r\n");
        writeFile(directory_ / "outside.inc", "$$macro secret(n) {{item $(n)}}\r\n");
    }
    void TearDown() override {
        MdsTest::TearDown();
        fs::remove_all(directory_);
    }
    static void writeFile(const fs::path& path, const std::string& text) {
        // Binary mode keeps each CR LF as given, where text mode on Windows would add a second CR.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path directory_;
};

TEST_F(MdsIncludeTest, IncludeIsReadOnceAndOnlyFromBesideTheDocument) {
    MessageRecorder recorder;
    fs::current_path(directory_ / "sheets");
    MacroDataSheet document;
    document.path = "spells.mds";
    ASSERT_TRUE(
        readMds(document, kMdsHead + "$$include spells.inc\r\n$$include SPELLS.INC\r\nend\r\n"));
    // The second $$include names the same file in capitals, so names are compared without regard
    // to letter case and the first spelling is kept.
    EXPECT_EQ(document.includeNames, std::vector<std::string>{"spells.inc"});
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_NE(findMacro(document.macros, "bolt"), nullptr);
    // Read once: the macro is not defined a second time.
    EXPECT_EQ(document.macros.macros.size(), 1u);

    // A refused include does not fail the read: it returns true, reports one message and leaves
    // the macro unknown.
    ASSERT_TRUE(readMds(document, kMdsHead + "$$include ../outside.inc\r\nend\r\n", true));
    EXPECT_EQ(findMacro(document.macros, "secret"), nullptr);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

struct FailureCase {
    const char* body; // after the header
    const char* detail;
};

TEST_F(MdsTest, DamagedFilesFailWithOneMessageNamingTheFileAndLine) {
    const FailureCase cases[] = {
        {"$$skill\tArchery\tarchery\r\nend\r\n",
         "This file contains data that cannot be recognized. There may be an error in the data "
         "sheet on line 2."},
        {"nonsense\r\nend\r\n",
         "This file contains data that cannot be recognized. There may be an error in the data "
         "sheet on line 2."},
        {"cat A\r\n$$macro m() {{x}}\r\nend\r\n",
         "A macro definition was found at line 3. Macro definitions are not allowed in .mds "
         "files"},
        {"cat A\r\nsublist S cat X\r\nend\r\nend\r\n",
         "This file contains data that cannot be recognized. There may be an error in the data "
         "sheet on line 4."},
        {"cat A\r\n$$f\t\"a\" b\r\nend\r\n",
         "There are extra characters after a string constant near line 3."},
        {"cat A\r\n$x\r\nend\r\n",
         "Expected a second dollar sign for macro invocation at line 3. "},
        {"$$macro m() {{x}\r\n", "Expected to find }} at end of macro on line 3. "},
        {"cat A\r\n$$f\targ", "A read error occurred on line 3 of the data sheet."},
        {"cat A\r\n$$f(a, b\r\n", "A read error occurred on line 4 of the data sheet."},
        {"cat A\r\ncolwidth -1\r\nend\r\n", "A read error occurred on line 3 of the data sheet."},
        {"pageinfo facename Georgia", "A read error occurred on line 2 of the data sheet."},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.body);
        MessageRecorder recorder;
        MacroDataSheet document;
        const std::string fileName = "broken.mds";
        // document.path is not set here, so the file name in the message can only come from this
        // scope, which has to be alive while readMds runs.
        const MessageCaptionScope named(fileName);
        EXPECT_FALSE(readMds(document, kMdsHead + failure.body));
        // Exactly one message is expected, so a failure deep inside nested blocks must not be
        // reported again on the way out.
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.messages()[0].caption, "Damaged File");
        EXPECT_EQ(recorder.messages()[0].text, damagedFileMessage(fileName, failure.detail));
        EXPECT_EQ(recorder.messages()[0].type, unsigned{kMessageStop});
    }
}

TEST_F(MdsTest, FailedReadKeepsWhatWasReadAndTheDefinesSection) {
    MessageRecorder recorder;
    MacroDataSheet document;
    // The single dollar sign on the last line makes the read fail. Nothing is rolled back, so
    // after a false result the document may be partly filled.
    EXPECT_FALSE(readMds(document, kMdsHead + "define\r\nvar cap \"5\"\r\nend\r\n"
                                              "cat A\r\ntextline kept\r\n$x\r\n"));
    ASSERT_EQ(document.sheetDefines.size(), 1u);
    ASSERT_EQ(document.categories.size(), 1u);
    EXPECT_EQ(nodeAs<MdsTextNode>(document.categories[0]->children[0]).text, "kept");
}

TEST_F(MdsTest, PageInfoLineCarriesWhatFollowsIt) {
    MessageRecorder recorder;
    // x.mds need not exist, since its text is passed in directly; only the include is read from
    // this directory.
    fs::current_path(VELL_SAMPLES_DIR);
    MacroDataSheet document;
    document.path = "x.mds";
    document.gameSystemName = "Emberfall";
    document.faceName = "Georgia";
    document.pointSize = 9;
    document.includeNames = {"emberfall_macros.inc"};
    const std::string written = writeMds(document);
    // The include follows the end of pageinfo on the same line, so the reader must go on after
    // that end without waiting for a new line. Reading the text back below checks this.
    EXPECT_NE(written.find("pageinfo facename Georgia pointsize 9 pitch 0 end $$include "
                           "emberfall_macros.inc\r\n"),
              std::string::npos);
    MacroDataSheet back;
    back.path = document.path;
    ASSERT_TRUE(readMds(back, written));
    EXPECT_EQ(back.faceName, "Georgia");
    EXPECT_EQ(back.includeNames, document.includeNames);
    // Writing what was read gives the same bytes, so repeated saving does not change the file.
    EXPECT_EQ(writeMds(back), written);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(MdsTest, WriteFailureNamesTheFile) {
    // The -1 from write is what makes the save fail; the other two overrides just return 0.
    class FullDisk final : public KeywordFileTarget {
      public:
        std::int64_t read(unsigned char*, std::size_t) override { return 0; }
        std::int64_t write(const unsigned char*, std::size_t) override { return -1; }
        std::int64_t remaining() override { return 0; }
    } disk;
    MessageRecorder recorder;
    MacroDataSheet document;
    document.path = "C:\\sheets\\spells.mds";
    KeywordFileContext context;
    // The context holds only the address of disk, which must therefore outlive the write.
    context.file = &disk;
    EXPECT_FALSE(writeMacroDataSheet(document, context));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Write Error");
    // The name in this message is the full document.path, unlike the damaged-file message, which
    // takes its name from the caption scope.
    EXPECT_EQ(recorder.messages()[0].text,
              "An error occurred writing the datasheet C:\\sheets\\spells.mds");
}

} // namespace
