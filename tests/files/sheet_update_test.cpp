// Updating sheets on disk: a changed data sheet reaches the sheet, the old
// file stays as ".bak", and the choices of the batch (destination, another
// template, a comparing script) lead to the right file.
#include "core/preferences.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "datasheets/data_sheet_reader.h"
#include "files/sheet_update.h"
#include "files/sheet_update_report.h"
#include "sheet/game_systems.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_folder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Reads in binary mode so that "\r\n" survives, since the tests compare sheets byte for byte. A
// file that cannot be opened gives an empty string, not a failure.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes only the first place where the text occurs. The assertion fails the test when a sample
// no longer holds the text, but it leaves only this helper: the calling test runs on.
void replaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = fileText(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // Opening the file empties it, so the text has to be read beforehand. The temporary stream
    // closes at the end of the statement, which puts the change on disk before the update reads
    // it.
    std::ofstream(path, std::ios::binary) << text;
}

class SheetUpdateTest : public testing::Test {
  protected:
    // Each test works on its own copy of the samples. The settings shared by the whole program are
    // noted before they are changed, so that TearDown can put them back.
    void SetUp() override {
        // Game systems left from an earlier test would stand in for the data sheets that this test
        // edits on disk.
        freeAllGameSystems();
        previous = shellDirectories();
        previousDirectory = fs::current_path();
        previousBinary = preferences().binary;
        // The tests search the written sheet for words, which needs the text form.
        preferences().binary = false;
        // Backups are off here so that a "tamsin.bak" can only come from the update turning them
        // on for itself.
        setMakeBackupsPreference(false);
        directory = scratchFolder("vell-sheet-update");
        // Clears what an interrupted run may have left, as copying onto a file that exists would
        // throw.
        fs::remove_all(directory);
        fs::create_directories(directory);
        for (const auto& file : fs::directory_iterator(VELL_SAMPLES_DIR))
            if (!isScratchCopyOfATest(file))
                fs::copy(file.path(), directory / file.path().filename());
        // Templates, scripts and data sheets are found in the working folder.
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        fs::current_path(directory);
        tamsin = (directory / "tamsin.chr").string();
        // The untouched bytes serve twice: to put the sheet back between cases, and to show that a
        // failed or redirected update left it alone.
        original = fileText(tamsin);
    }
    // The working folder is left before it is removed, because Windows does not delete a folder
    // that is a process's current directory.
    void TearDown() override {
        fs::current_path(previousDirectory);
        shellDirectories() = previous;
        preferences().binary = previousBinary;
        setMakeBackupsPreference(true);
        fs::remove_all(directory);
        freeAllGameSystems();
    }

    MessageRecorder messages;
    fs::path directory;
    std::string tamsin;
    std::string original;
    ShellDirectories previous;
    fs::path previousDirectory;
    bool previousBinary = true;
};

TEST_F(SheetUpdateTest, AChangedDataSheetReachesTheSheetAndTheOldFileIsKept) {
    // Turns Herbcraft from a lore line into a skill with a cost of 3, a change that the sheet can
    // only get from the data sheet.
    replaceInFile(directory / "emberfall_skills.cds", "$$lore(Herbcraft, herbcraft)",
                  "$$skill(Herbcraft, herbcraft, Lore, 3)");
    // An update without a script and one with a script must bring the same change into the sheet.
    const struct { const char* script; } cases[] = {{""}, {"emberfall_update.cnv"}};
    for (const auto& each : cases) {
        // The second pass must start like the first: data sheets read again from disk, and the
        // sheet back in its old form, since the first pass rewrote it.
        freeAllGameSystems();
        std::ofstream(tamsin, std::ios::binary) << original;
        std::string path = tamsin;
        // Both results start at the opposite of what is expected, so the checks below pass only if
        // the update sets them.
        bool identical = false;
        SheetUpdateOutcome outcome = SheetUpdateOutcome::kFailed;
        EXPECT_EQ(updateSheetFile({"", each.script, "", false}, path, identical, &outcome), 1)
            << each.script;
        EXPECT_EQ(outcome, SheetUpdateOutcome::kUpdated) << each.script;
        EXPECT_EQ(messages.texts(), Lines{}) << each.script;
        EXPECT_EQ(path, tamsin);
        EXPECT_TRUE(identical);
        std::string updated = fileText(tamsin);
        // Line ends become single spaces so that one search string can span several lines of the
        // sheet. Level 1 at 3 a rank gives the total cost of 3.
        std::erase(updated, '\r');
        std::replace(updated.begin(), updated.end(), '\n', ' ');
        // Herbcraft now costs 3 a rank.
        EXPECT_NE(updated.find("item Herbcraft cat Skills;Lore original Herbcraft formula x*3 "
                               "varname herbcraft level 1 cost 3 totalcost 3"),
                  std::string::npos)
            << each.script << "\n"
            << updated;
        EXPECT_NE(updated.find("Mara Voss"), std::string::npos) << "fields are kept";
        EXPECT_EQ(fileText(directory / "tamsin.bak"), original) << "backups are forced on";
    }
    EXPECT_FALSE(makeBackupsPreference()) << "the preference comes back";
}

// The first update brings the sample into the writer's form, and the second must then find nothing
// to change.
TEST_F(SheetUpdateTest, AnUpdateThatWritesTheSameBytesSaysTheSheetIsUnchanged) {
    // Juggling adjusts agility: the bonus the copy shows must not be counted
    // again on every update.
    std::string path = tamsin;
    bool identical = false;
    SheetUpdateOutcome outcome = SheetUpdateOutcome::kFailed;
    ASSERT_EQ(updateSheetFile({"", "", "", false}, path, identical, &outcome), 1);
    EXPECT_EQ(outcome, SheetUpdateOutcome::kUpdated) << "the sample is not in the writer's form";
    // The result of the first run, not the sample, is what the second run has to reproduce.
    const std::string once = fileText(tamsin);
    ASSERT_EQ(updateSheetFile({"", "", "", false}, path, identical, &outcome), 1);
    EXPECT_EQ(fileText(tamsin), once);
    EXPECT_EQ(outcome, SheetUpdateOutcome::kUnchanged);
    std::string written = once;
    std::erase(written, '\r');
    std::replace(written.begin(), written.end(), '\n', ' ');
    // The text searched is that of the first run; the comparison above extends the check to the
    // second. A bonus added once more would move the level away from 11.
    EXPECT_NE(written.find("varname agility level 11 cost 10 "), std::string::npos) << written;
    EXPECT_NE(written.find("item Juggling"), std::string::npos);
}

TEST_F(SheetUpdateTest, ADestinationFolderLeavesTheSheetAlone) {
    const fs::path out = directory / "out";
    fs::create_directories(out);
    std::string path = tamsin;
    bool identical = false;
    // The path goes in as the sheet to read and comes back as the file written, here the same name
    // inside the destination folder.
    ASSERT_EQ(updateSheetFile({out.string(), "", "", false}, path, identical), 1);
    EXPECT_EQ(path, (out / "tamsin.chr").string());
    EXPECT_TRUE(fs::exists(out / "tamsin.chr"));
    EXPECT_EQ(fileText(tamsin), original);
}

// Answering No still returns 1, because a sheet passed over is not a failure. Cancel returns 0 and
// counts as failed, and only Yes lets the file change.
TEST_F(SheetUpdateTest, AnotherTemplateInPlaceAsksBeforeOverwriting) {
    const struct {
        int answer;
        int result;
        bool changed;
        SheetUpdateOutcome outcome;
    } cases[] = {{kAnswerNo, 1, false, SheetUpdateOutcome::kPassedOver},
                 {kAnswerCancel, 0, false, SheetUpdateOutcome::kFailed},
                 {kAnswerYes, 1, true, SheetUpdateOutcome::kUpdated}};
    for (const auto& each : cases) {
        std::ofstream(tamsin, std::ios::binary) << original;
        messages.clear();
        // The answer is set before the call, as the question comes up inside the update.
        messages.answer(each.answer);
        std::string path = tamsin;
        bool identical = false;
        SheetUpdateOutcome outcome = SheetUpdateOutcome::kFailed;
        EXPECT_EQ(
            updateSheetFile({"", "", "emberfall_journal.cst", false}, path, identical, &outcome),
            each.result);
        EXPECT_EQ(outcome, each.outcome) << each.answer;
        // Stops the test here when no question was asked, since the next line reads the first
        // message.
        ASSERT_FALSE(messages.messages().empty());
        EXPECT_EQ(messages.messages()[0].caption, "Overwrite Original?");
        EXPECT_EQ(fileText(tamsin) != original, each.changed) << each.answer;
    }
}

TEST_F(SheetUpdateTest, AComparingScriptThatFindsADifferenceWritesBesideTheSheet) {
    // The script copies everything and then declares the sheets different, so the verdict comes
    // from the script and not from the contents.
    std::ofstream(directory / "differs.cnv", std::ios::binary)
        << "\"Conversion script v. 1\" gamesystem Emberfall Emberfall\r\n"
           "copyall;\r\nvar identical = 0;\r\n";
    std::string path = tamsin;
    // Starts true, so that false can only come from the script's verdict.
    bool identical = true;
    ASSERT_EQ(updateSheetFile({"", "differs.cnv", "", true}, path, identical), 1)
        << testing::PrintToString(messages.texts());
    EXPECT_FALSE(identical);
    EXPECT_EQ(path, (directory / "tamsin_new.chr").string());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fileText(tamsin), original);

    // Without comparing, the script's verdict does not matter.
    path = tamsin;
    // The variable still holds false from the run above. With the comparing flag off it must come
    // back true, though the script again sets it to 0.
    ASSERT_EQ(updateSheetFile({"", "differs.cnv", "", false}, path, identical), 1);
    EXPECT_TRUE(identical);
    EXPECT_EQ(path, tamsin);
}

TEST_F(SheetUpdateTest, FailuresStopTheBatchAndLeaveTheSheet) {
    const struct {
        const char* name;
        SheetUpdateRequest request;
        std::string path;
    } cases[] = {
        {"missing sheet", {"", "", "", false}, "missing.chr"},
        {"missing template", {"", "", "nowhere.cst", false}, "tamsin.chr"},
        {"failing script", {"", "nowhere.cnv", "", false}, "tamsin.chr"},
    };
    for (const auto& each : cases) {
        messages.clear();
        // With Yes as the answer, the case with another template cannot end at the overwrite
        // question and has to fail on the template itself.
        messages.answer(kAnswerYes);
        std::string path = (directory / each.path).string();
        bool identical = false;
        // Starts as a success, so that the update has to report the failure itself.
        SheetUpdateOutcome outcome = SheetUpdateOutcome::kUpdated;
        EXPECT_EQ(updateSheetFile(each.request, path, identical, &outcome), 0) << each.name;
        EXPECT_EQ(outcome, SheetUpdateOutcome::kFailed) << each.name;
        EXPECT_FALSE(messages.texts().empty()) << each.name;
        // This holds for the missing sheet too: its neighbour in the folder is not touched.
        EXPECT_EQ(fileText(tamsin), original) << each.name;
    }
}

// A reported problem has to fail the whole update, even if reading could go on after it.
TEST_F(SheetUpdateTest, AFailureReportedOnTheWayKeepsTheSheetEvenWhereTheReaderReadOn) {
    // The define is reported and the rest of the data sheet read: the sheet
    // would lose what it defines.
    replaceInFile(directory / "emberfall_skills.cds", "var skillCap \"6\"",
                  "var skillCap \"6 +* \"");
    std::string path = tamsin;
    bool identical = true;
    SheetUpdateOutcome outcome = SheetUpdateOutcome::kUpdated;
    EXPECT_EQ(updateSheetFile({"", "emberfall_update.cnv", "", false}, path, identical, &outcome),
              0);
    EXPECT_EQ(outcome, SheetUpdateOutcome::kFailed);
    ASSERT_FALSE(messages.texts().empty());
    // The first message must name the broken define, so that the user can find it in the data
    // sheet.
    EXPECT_NE(messages.texts().front().find("skillCap"), std::string::npos)
        << messages.texts().front();
    EXPECT_EQ(fileText(tamsin), original);
    // No backup exists either, so the update gave up before it began to replace the sheet.
    EXPECT_FALSE(fs::exists(directory / "tamsin.bak"));
}

TEST(SheetUpdateReport, EachSheetSaysWhatBecameOfItAndTheSummaryCountsThem) {
    using Outcome = SheetUpdateOutcome;
    // The last two lines are both failed and differ only in the final flag: true reads "failed",
    // false reads "not updated". The second path is mentioned only where it differs from the
    // first, as with oren.chr.
    const std::vector<SheetUpdateReportLine> lines = {
        {"C:\\a\\tamsin.chr", "C:\\a\\tamsin.chr", Outcome::kUpdated, true},
        {"C:\\a\\oren.chr", "C:\\out\\oren.chr", Outcome::kUpdated, true},
        {"C:\\a\\bran.chr", "C:\\a\\bran.chr", Outcome::kUnchanged, true},
        {"C:\\a\\wenna.chr", "", Outcome::kPassedOver, true},
        {"C:\\a\\ash.chr", "", Outcome::kFailed, true},
        {"C:\\a\\lark.chr", "", Outcome::kFailed, false},
    };
    Lines described;
    for (const SheetUpdateReportLine& line : lines)
        described.push_back(describeSheetUpdate(line));
    EXPECT_EQ(described,
              (Lines{"tamsin.chr: updated", "oren.chr: updated (written to C:\\out\\oren.chr)",
                     "bran.chr: unchanged", "wenna.chr: not overwritten", "ash.chr: failed",
                     "lark.chr: not updated"}));
    EXPECT_EQ(summarizeSheetUpdates(lines),
              "2 sheet(s) updated, 1 unchanged, 1 not overwritten, 1 failed, 1 not updated.");
    // Outcomes with a count of zero are left out, and the first one named carries the word
    // "sheet(s)".
    EXPECT_EQ(summarizeSheetUpdates({lines[2]}), "1 sheet(s) unchanged.");
    EXPECT_EQ(summarizeSheetUpdates({}), "No sheets were updated.");
}

// The dot in "a.b" belongs to the folder. Cutting at the last dot of the whole path would give
// "C:\a_new.b\tamsin".
TEST(DifferingUpdatePath, NewGoesBeforeTheExtension) {
    EXPECT_EQ(differingUpdatePath("C:\\a\\tamsin.chr"), "C:\\a\\tamsin_new.chr");
    EXPECT_EQ(differingUpdatePath("C:\\a.b\\tamsin"), "C:\\a.b\\tamsin_new");
}

} // namespace
