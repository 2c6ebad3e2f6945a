// One filter over the sheets of a group into one output: the sample group,
// a sheet that cannot be read, and a cancel between sheets.
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_registry.h"
#include "files/group_file.h"
#include "files/group_filter.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_seams.h"
#include "tests/support/full_disk_file_system.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using testing::HasSubstr;

namespace {

// Has no slash at its end; the uses below add "/" themselves.
const std::string kSamples = VELL_SAMPLES_DIR;

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa". The parts searched for below cannot overlap themselves.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Group entries are written with the program's backslashes; the native
// build opens them with slashes.
std::string openable(std::string path) {
#ifndef _WIN32
    for (char& c : path)
        if (c == '\\')
            c = '/';
#endif
    return path;
}

// Runs each test inside the samples folder, with the sample group already read and one damaged
// sheet on disk. It changes state of the whole process, namely the shell directories, the working
// directory and the loaded game systems, so TearDown has to put back what SetUp changed or later
// tests would start from it.
class GroupFilterTest : public testing::Test {
  protected:
    void SetUp() override {
        freeAllGameSystems();
        // The data sheets the sheets name are found in the working directory.
        previous = shellDirectories();
        // Both old values are saved before anything is changed and before the ASSERT below can end
        // SetUp, so TearDown has them to restore even when the group cannot be read.
        previousDirectory = std::filesystem::current_path();
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        // kSamples is used again after this line, so it has to be an absolute path; a relative one
        // would now be looked up from inside the samples folder.
        std::filesystem::current_path(kSamples);
        // A fatal failure here keeps the test body from running, so the tests may rely on a filled
        // group.
        ASSERT_TRUE(readGroupFile(kSamples + "/party.group", "party.group", {}, group));
        damaged = testing::TempDir() + "damaged.chr";
        std::ofstream(damaged, std::ios::binary) << "not a character sheet";
    }
    void TearDown() override {
        std::remove(damaged.c_str());
        std::filesystem::current_path(previousDirectory);
        shellDirectories() = previous;
        freeAllGameSystems();
    }

    // Pairs the given sheets with the filter named by the sample group. The callbacks stay unset;
    // a test that wants progress, sorting or cancelling sets them on the result.
    GroupFilterRun run(std::vector<std::string> paths) {
        GroupFilterRun made;
        made.sheetPaths = std::move(paths);
        made.filterPath = kSamples + "/" + group.filterName;
        return made;
    }

    // Exists before SetUp runs, so a message shown while the sample group is read would also break
    // the tests that expect none.
    MessageRecorder messages;
    GroupFileContents group;
    // Path of a file that exists but does not read as a sheet, the counterpart to a path with no
    // file at all.
    std::string damaged;
    ShellDirectories previous;
    std::filesystem::path previousDirectory;
};

TEST_F(GroupFilterTest, TheSampleGroupFiltersIntoOneOutput) {
    ASSERT_EQ(group.entries.paths().size(), 2u);
    EXPECT_EQ(group.filterName, "plain.flt");
    const std::string tamsin = openable(group.entries.paths()[0]);
    // The same sheet twice is on purpose: the entries of a group file drop doubles, but a run
    // takes its list as given and processes both. That makes shared and repeated output easy to
    // tell apart, since the header and footer must come once and the player's name twice.
    const GroupFilterOutcome outcome = filterGroup(run({tamsin, tamsin}));
    ASSERT_TRUE(outcome.text);
    EXPECT_EQ(outcome.processed, 2u);
    EXPECT_TRUE(outcome.skipped.empty());
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(occurrences(*outcome.text, "=== tamsin.chr"), 1u) << "one shared header";
    EXPECT_EQ(occurrences(*outcome.text, "-- written by Veltrane"), 1u) << "one shared footer";
    EXPECT_EQ(occurrences(*outcome.text, "Mara Voss"), 2u) << *outcome.text;
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(GroupFilterTest, AnUnreadableSheetIsReportedOnceAndTheOthersStillRun) {
    const std::string tamsin = openable(group.entries.paths()[0]);
    // The bad sheets stand between two good ones, so the last sheet shows that the run goes on
    // after a failure.
    const GroupFilterOutcome outcome =
        filterGroup(run({tamsin, damaged, kSamples + "/missing.chr", tamsin}));
    ASSERT_TRUE(outcome.text);
    EXPECT_EQ(outcome.processed, 2u);
    // Skipped sheets are listed in the order they were met, with the paths as they were given.
    EXPECT_EQ(outcome.skipped, (std::vector<std::string>{damaged, kSamples + "/missing.chr"}));
    EXPECT_EQ(occurrences(*outcome.text, "Mara Voss"), 2u);
    // One message for the damaged sheet, one for the missing one, and a closing note for the whole
    // run.
    ASSERT_EQ(messages.texts().size(), 3u) << testing::PrintToString(messages.texts());
    EXPECT_THAT(messages.texts()[1], HasSubstr("missing.chr"));
    EXPECT_EQ(messages.texts()[2], "Some character sheets were not processed.");
}

TEST_F(GroupFilterTest, CancelStopsBeforeTheNextSheetAndKeepsWhatRan) {
    const std::string tamsin = openable(group.entries.paths()[0]);
    GroupFilterRun cancelling = run({tamsin, tamsin, tamsin});
    std::vector<std::string> seen;
    cancelling.processing = [&](const std::string& path) { seen.push_back(path); };
    // True once the first sheet has been announced. The question before sheet one still sees an
    // empty list, and the one before sheet two sees one entry and stops the run. If the answer
    // were also acted on between announcing a sheet and filtering it, processed would be 0 rather
    // than 1.
    cancelling.cancelled = [&] { return seen.size() == 1; };
    const GroupFilterOutcome outcome = filterGroup(cancelling);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.processed, 1u);
    // Cancelling still hands back the text made so far, unlike a filter that fails to load, which
    // gives none.
    ASSERT_TRUE(outcome.text);
    EXPECT_EQ(occurrences(*outcome.text, "Mara Voss"), 1u);
    EXPECT_TRUE(messages.texts().empty()) << "a cancelled group reports nothing";
}

TEST_F(GroupFilterTest, AFilterThatCannotBeLoadedRunsNoSheet) {
    GroupFilterRun missing = run({openable(group.entries.paths()[0])});
    missing.filterPath = kSamples + "/missing.flt";
    int reads = 0;
    // Counts announced sheets. The filter has to be loaded before the first of them, so the count
    // stays 0 and the only message is about the filter.
    missing.processing = [&](const std::string&) { ++reads; };
    EXPECT_FALSE(filterGroup(missing).text);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(messages.texts().size(), 1u);
}

// A copy of the sample filter with one line changed.
std::string variantFilter(const std::string& from, const std::string& to) {
    // Opened in binary so that the "\r\n" in the searched text matches the file's line ends on
    // every platform.
    std::ifstream in(kSamples + "/plain.flt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Changes the first match only. Without a match the copy equals the sample, and the test using
    // it would then see an ordinary run.
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    // Every variant gets the same name, so a second call overwrites the first; a test has to
    // finish with one before it makes the next.
    const std::string path = testing::TempDir() + "variant.flt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The sample filter with a sort expression (and order) and a line that
// numbers the sheets.
std::string sortingFilter(const std::string& sortLines) {
    std::ifstream in(kSamples + "/plain.flt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string mark = "@tabwidth 8\r\n";
    // Puts the sort lines directly after the tab width line. Both marks searched for here have to
    // stay in plain.flt exactly as spelled, line ends included.
    text.insert(text.find(mark) + mark.size(), sortLines);
    const std::string body = "@dest\r\n";
    // Goes in after the first "@dest" line, so the number is worked out and written anew for each
    // sheet.
    text.insert(text.find(body) + body.size(), "Sheet number %getglobal(\"currentFile\")%\r\n");
    const std::string path = testing::TempDir() + "sorted.flt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST_F(GroupFilterTest, ASheetThatGivesNoOutputAsksWhetherToGoOn) {
    struct Case {
        const char* name;
        std::string from, to;
        bool printing;
        int answer;
        const char* caption;
        const char* question;
        std::size_t processed;
        bool stopped;
    };
    const std::string fail = "@endif\r\n";
    // Starts with the replaced line itself, so the filter keeps its "@endif" and gains a "@fail"
    // after it that no condition guards.
    const std::string failAlways = "@endif\r\n@fail Nothing today.\r\n";
    // Yes goes on to the next sheet; No and Cancel both stop the group. The printing case asks the
    // same thing under another caption and wording, and names the filter's game system.
    const Case cases[] = {
        {"mismatch, yes", "@gamesystem Emberfall", "@gamesystem Orvel", false, kAnswerYes,
         "Incompatible File", "is incompatible with the selected filter.", 0, false},
        {"mismatch, no", "@gamesystem Emberfall", "@gamesystem Orvel", false, kAnswerNo,
         "Incompatible File", "is incompatible with the selected filter.", 0, true},
        {"mismatch printed, cancel", "@gamesystem Emberfall", "@gamesystem Orvel", true,
         kAnswerCancel, "Game System Mismatch",
         "does not use the same game system as the filter (Orvel).", 0, true},
        {"errors, yes", fail, failAlways, false, kAnswerYes, "Errors Occurred",
         "Errors occurred while processing", 0, false},
        {"errors, no", fail, failAlways, false, kAnswerNo, "Errors Occurred",
         "Errors occurred while processing", 0, true},
    };
    const std::string tamsin = openable(group.entries.paths()[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's recorder, so each case starts with no messages and no answers left
        // over from the case before.
        MessageRecorder messages;
        GroupFilterRun variant = run({tamsin, tamsin});
        variant.filterPath = variantFilter(c.from, c.to);
        variant.printingQuestions = c.printing;
        // Each failing run may report its own error first; every question
        // gets the case's answer.
        for (int i = 0; i < 8; ++i)
            messages.answer(c.answer);
        const GroupFilterOutcome outcome = filterGroup(variant);
        std::remove(variant.filterPath.c_str());
        EXPECT_EQ(outcome.processed, c.processed);
        EXPECT_EQ(outcome.stopped, c.stopped);
        // Both sheets fail in the same way. After a Yes both are tried and skipped; after a stop
        // the first is skipped and the second is not tried, so it is not listed.
        EXPECT_EQ(outcome.skipped.size(), c.stopped ? 1u : 2u);
        std::vector<std::string> questions;
        for (const MessageRequest& message : messages.messages()) {
            // Other captions belong to the error a failing sheet reports itself and to the closing
            // note; only the questions are checked here.
            if (message.caption != c.caption)
                continue;
            EXPECT_THAT(message.text, HasSubstr(c.question));
            EXPECT_THAT(message.text, HasSubstr("Do you wish to continue processing other files?"));
            // The low four bits hold the choice of buttons; whatever else the type carries, such
            // as an icon, is left out of the comparison.
            EXPECT_EQ(message.type & 0x0F, unsigned(kMessageYesNoCancel));
            questions.push_back(message.text);
        }
        EXPECT_EQ(questions.size(), c.stopped ? 1u : 2u)
            << testing::PrintToString(messages.texts());
        ASSERT_FALSE(messages.messages().empty());
        // The closing note comes last even when the user stopped the group, whereas a run
        // cancelled through the callback ends without it.
        EXPECT_EQ(messages.messages().back().text, "Some character sheets were not processed.");
        EXPECT_EQ(messages.messages().back().caption, "Note");
    }
}

// A copy of the sample sheet in the temporary folder with another player
// and Might score.
std::string sheetCopy(const char* name, const std::string& player, int might) {
    std::ifstream in(kSamples + "/tamsin.chr", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t field = text.find("\"Mara Voss\"");
    // 11 is the length of "Mara Voss" with its two quotes. The quotes are part of the search, so
    // the field is replaced as a whole and written back quoted.
    text.replace(field, 11, "\"" + player + "\"");
    // The search starts at "item Might", so an earlier item that also has level 12 is left as it
    // is. The 8 below is the length of "level 12".
    const std::size_t score = text.find("level 12", text.find("item Might"));
    text.replace(score, 8, "level " + std::to_string(might));
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Sheets run in the order of the filter's sort expression, ascending or
// descending; "currentFile" counts the sheets done before each one; a sort
// expression that fails is reported and the group runs in its own order.
TEST_F(GroupFilterTest, SheetsRunInTheOrderOfTheSortExpression) {
    installSheetSeams(); // getglobal
    const std::string strong = sheetCopy("strong.chr", "Ada Strong", 15);
    const std::string weak = sheetCopy("weak.chr", "Bo Weak", 9);
    struct Case {
        std::string sortLines;
        std::string first, second;
        std::size_t messages;
    };
    // The sheets are listed strong (15) before weak (9). Ascending order therefore has to swap
    // them, and descending order gives the listed order again. In the last case "+*" does not
    // parse, which costs one message and leaves the list alone.
    const Case cases[] = {
        {"", "Ada Strong", "Bo Weak", 0},
        {"@sortexp might\r\n", "Bo Weak", "Ada Strong", 0},
        {"@sortexp might\r\n@sortorder 1\r\n", "Ada Strong", "Bo Weak", 0},
        {"@sortexp might +* 2\r\n", "Ada Strong", "Bo Weak", 1},
    };
    for (const Case& c : cases) {
        // The fixture's recorder serves all the cases, so it is emptied to make the count below
        // belong to one case.
        messages.clear();
        GroupFilterRun sorted = run({strong, weak});
        sorted.filterPath = sortingFilter(c.sortLines);
        bool toldSorting = false;
        sorted.sorting = [&] { toldSorting = true; };
        const GroupFilterOutcome outcome = filterGroup(sorted);
        ASSERT_TRUE(outcome.text) << c.sortLines << testing::PrintToString(messages.texts());
        const std::string& text = *outcome.text;
        // Together the four comparisons pin one sequence in the text: "Sheet number 0", the first
        // player, "Sheet number 1", the second player. The count therefore follows the sorted
        // order and not the listed one.
        EXPECT_LT(text.find(c.first), text.find(c.second)) << c.sortLines;
        EXPECT_LT(text.find("Sheet number 0"), text.find(c.first)) << c.sortLines;
        EXPECT_LT(text.find("Sheet number 1"), text.find(c.second)) << c.sortLines << text;
        EXPECT_LT(text.find(c.first), text.find("Sheet number 1")) << c.sortLines;
        // Sorting is announced whenever the filter has a sort expression, also when that
        // expression then fails.
        EXPECT_EQ(toldSorting, !c.sortLines.empty());
        EXPECT_EQ(messages.texts().size(), c.messages) << testing::PrintToString(messages.texts());
    }
    for (const std::string& path : {strong, weak, testing::TempDir() + "sorted.flt"})
        std::remove(path.c_str());
}

// Printing each sheet on its own takes the same order from the filter file;
// a filter that cannot be read leaves the order as listed.
TEST_F(GroupFilterTest, SheetsPrintedOneByOneAreSortedByTheFilterFile) {
    const std::string strong = sheetCopy("strong.chr", "Ada Strong", 15);
    const std::string weak = sheetCopy("weak.chr", "Bo Weak", 9);
    struct Case {
        const char* sortLines; // null: no filter file
        std::vector<std::string> order;
        bool toldSorting;
    };
    const Case cases[] = {
        {"@sortexp might\r\n", {weak, strong}, true},
        {"@sortexp might\r\n@sortorder 1\r\n", {strong, weak}, true},
        {"", {strong, weak}, false},
        {nullptr, {strong, weak}, false},
    };
    for (const Case& c : cases) {
        const std::string filter =
            c.sortLines ? sortingFilter(c.sortLines) : testing::TempDir() + "missing.flt";
        std::vector<std::string> paths{strong, weak};
        bool toldSorting = false;
        // The result tells whether the user let the sort finish, not whether anything was sorted:
        // it is true without a sort expression and even without a readable filter. A null cancel
        // callback means nobody can cancel.
        EXPECT_TRUE(sortGroupByFilter(paths, filter, nullptr, [&] { toldSorting = true; }));
        EXPECT_EQ(paths, c.order) << (c.sortLines ? c.sortLines : "no filter");
        EXPECT_EQ(toldSorting, c.toldSorting) << (c.sortLines ? c.sortLines : "no filter");
    }
    std::vector<std::string> paths{strong, weak};
    // Cancels at the first question. The ascending order would have put weak first, so an
    // unchanged list shows that no half-made order is handed back.
    EXPECT_FALSE(sortGroupByFilter(
        paths, sortingFilter("@sortexp might\r\n"), [] { return true; }, nullptr));
    EXPECT_EQ(paths, (std::vector<std::string>{strong, weak})) << "cancelled: as listed";
    for (const std::string& path : {strong, weak, testing::TempDir() + "sorted.flt"})
        std::remove(path.c_str());
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a test for a
// missing file has to ask exists() instead.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One file per sheet: a file that cannot be written keeps what it held and
// is reported, and the next sheet still gets its file; a file that would
// be the sheet itself stops the group.
TEST_F(GroupFilterTest, EachSheetGetsItsOwnFileAndAFailedWriteKeepsTheOldOne) {
    const std::filesystem::path folder = scratchFolder("vell-own-files");
    std::filesystem::create_directories(folder);
    // The sheets are copied because each output lands beside its sheet; filtering the samples
    // directly would write into the samples folder.
    const std::string first = (folder / "tamsin.chr").string();
    const std::string second = (folder / "wren.chr").string();
    std::filesystem::copy_file(openable(group.entries.paths()[0]), first);
    std::filesystem::copy_file(first, second);
    // Only the first sheet has an older output, so the failed writes show both outcomes: the old
    // text stays, and no new file is left behind for the second sheet.
    std::ofstream(folder / "tamsin.txt", std::ios::binary) << "the old output";
    EXPECT_EQ(ownOutputPath(first, "txt"), (folder / "tamsin.txt").string());

    const bool makeBackups = makeBackupsPreference();
    setMakeBackupsPreference(false);
    FileSystem& real = fileSystem();
    // Wraps the real file system and makes the writes of both outputs fail. It lives on this
    // function's stack, so the real one has to be set again before the test returns.
    FullDiskFileSystem fullDisk(real, 0);
    setFileSystem(fullDisk);
    // True although neither file was written: a failed write is reported sheet by sheet and does
    // not stop the group.
    EXPECT_TRUE(filterGroupToOwnFiles(run({first, second}), "txt"));
    setFileSystem(real);
    EXPECT_EQ(fileText(folder / "tamsin.txt"), "the old output");
    EXPECT_FALSE(std::filesystem::exists(folder / "wren.txt"));
    EXPECT_EQ(messages.texts().size(), 2u) << "each sheet's failed write is told";

    messages.clear();
    EXPECT_TRUE(filterGroupToOwnFiles(run({first, second}), "txt"));
    EXPECT_THAT(fileText(folder / "tamsin.txt"), HasSubstr("Mara Voss"));
    EXPECT_THAT(fileText(folder / "wren.txt"), HasSubstr("Mara Voss"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());

    // With "chr" as the extension the output path of tamsin.chr is the sheet itself. The single
    // message shows that the group stops there and does not go on to the second sheet.
    EXPECT_FALSE(filterGroupToOwnFiles(run({first, second}), "chr"));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_THAT(messages.texts()[0], HasSubstr("would overwrite original"));
    setMakeBackupsPreference(makeBackups);
    std::filesystem::remove_all(folder);
}

// A data sheet a group writes into the source folder is loaded again when it
// is loaded; one written elsewhere, or not loaded, is left alone.
TEST_F(GroupFilterTest, ALoadedDataSheetWrittenInTheSourceFolderIsLoadedAgain) {
    const std::filesystem::path folder = scratchFolder("vell-group-data-sheet");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "emberfall_skills.cds").string();
    for (const char* name : {"emberfall_skills.cds", "emberfall_macros.inc"})
        std::filesystem::copy_file(kSamples + "/" + name, folder / name);
    // Makes the scratch folder the source folder, which is what decides below whether a written
    // file counts. The fixture puts the old value back.
    shellDirectories().source = folder.string();
    ASSERT_TRUE(loadDataSheetFile(path, "emberfall_skills.cds"))
        << testing::PrintToString(messages.texts());
    // Looks the sheet up by name on every call, so no pointer is kept across a reload. 0 stands
    // for not loaded, which is why the first serial must differ from 0.
    const auto serial = [] {
        const LoadedDataSheet* loaded = findLoadedDataSheet("emberfall_skills.cds", nullptr);
        return loaded ? loaded->serial : 0u;
    };
    const uint32_t first = serial();
    ASSERT_NE(first, 0u);
    // Neither call may reload: the first path has the loaded name but lies in the samples folder,
    // the second lies in the source folder but names a file that was not loaded.
    reloadWrittenDataSheet(kSamples + "/emberfall_skills.cds");
    reloadWrittenDataSheet((folder / "emberfall_skills.txt").string());
    EXPECT_EQ(serial(), first);
    reloadWrittenDataSheet(path);
    // A new serial means the data sheet was read again, and the check against 0 below rules out
    // that it was merely dropped.
    EXPECT_NE(serial(), first);
    EXPECT_NE(serial(), 0u);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
    freeAllGameSystems();
    std::filesystem::remove_all(folder);
}

} // namespace
