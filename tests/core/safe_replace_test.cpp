/*
 * Runs replaceFileSafely on real files in a directory of its own and checks what is left on the
 * disk, which messages appear and in what order the steps run. A test sets the public fields of
 * the hooked file system to choose a failing step, then calls save; writes, copies and moves pass
 * through the hooks before they reach the portable file system. Files made by the hooks refer back
 * to that file system for the failure settings and the shared log. The hooked file system is
 * installed before a test's first save and must be uninstalled before the fixture is destroyed.
 */
#include "core/safe_replace.h"

#include "core/file_paths.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists. Binary mode keeps line ends untranslated.
std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that is closed at the end of the statement, so the text is in the file
// before a save looks at it. Earlier contents are replaced.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Not derived from std::exception, so a handler for that type does not take it for an ordinary
// failure.
struct SimulatedCrash {};

// Makes chosen steps of the portable file system fail, and logs the steps
// that put data on the disk or move it.
class HookedFileSystem : public PortableFileSystem {
  public:
    // Counted for each file separately, because the running total lives in HookedFile.
    long failWriteAfter = -1; // bytes written before writes fail; -1 never
    bool failCommit = false;
    std::string failMoveOnto;     // a move onto this path fails
    FileError copyError;          // a copy fails with it when its code is set
    bool crashDuringCopy = false; // half the file is copied, then the program "dies"
    // Runs before a move onto the path.
    std::string hookedMoveOnto;
    // Works once: replace() empties it before calling it, so a test has to set it again for
    // another round.
    std::function<void()> beforeHookedMove;
    // Entries are added before the failure settings are looked at, so refused commits and moves
    // appear too.
    std::vector<std::string> log; // "commit NAME", "move NAME onto NAME"

    // The real file is created first, and a failure there is passed on with its error. The wrapper
    // keeps a reference to this object and must not outlive it.
    std::unique_ptr<WritableFile> createNew(const std::string& path, FileError& error) override {
        auto file = PortableFileSystem::createNew(path, error);
        if (!file)
            return nullptr;
        return std::make_unique<HookedFile>(std::move(file), *this, nameOf(path));
    }
    // A set error code wins over the crash, and only without either does the real copy run. The
    // crash writes half of the source, rounded down, so 12 bytes leave 6 in the copy.
    bool copyContents(const std::string& from, WritableFile& to, FileError& error) override {
        if (copyError.code != 0) {
            error = copyError;
            return false;
        }
        if (crashDuringCopy) {
            const std::string contents = contentsOf(from);
            to.write(contents.data(), contents.size() / 2, error);
            throw SimulatedCrash();
        }
        return PortableFileSystem::copyContents(from, to, error);
    }
    // The hook runs first, then the move is logged, then it may fail. Moves made inside the hook
    // therefore stand before this one in the log.
    bool replace(const std::string& from, const std::string& to, FileError& error) override {
        if (to == hookedMoveOnto && beforeHookedMove) {
            // Emptying the member before the call keeps a save made inside the hook from setting
            // it off again, while the local copy keeps the function alive as it runs.
            const auto hook = std::exchange(beforeHookedMove, nullptr);
            hook();
        }
        log.push_back("move " + nameOf(from) + " onto " + nameOf(to));
        if (to == failMoveOnto) {
            error.code = 5;
            return false;
        }
        return PortableFileSystem::replace(from, to, error);
    }

  private:
    // Wraps the real file to count its bytes and log its commits. The settings are read at each
    // call, so changing them affects files that are already open.
    class HookedFile : public WritableFile {
      public:
        HookedFile(std::unique_ptr<WritableFile> file, HookedFileSystem& system, std::string name)
            : file_(std::move(file)), system_(system), name_(std::move(name)) {}
        // With failWriteAfter at 3 and a first write of 6 bytes, 0 + 6 exceeds 3, so 3 bytes go
        // through and the call fails. written_ grows only by writes within the limit, so the
        // difference passed on cannot be negative while the limit stays the same.
        bool write(const void* data, std::size_t size, FileError& error) override {
            if (system_.failWriteAfter >= 0 &&
                written_ + static_cast<long>(size) > system_.failWriteAfter) {
                // Part of it reaches the disk before the disk gives out.
                file_->write(data, static_cast<std::size_t>(system_.failWriteAfter - written_),
                             error);
                // Set after the partial write, so that this code replaces whatever that write
                // reported.
                error.code = 112;
                return false;
            }
            written_ += static_cast<long>(size);
            return file_->write(data, size, error);
        }
        bool commit(FileError& error) override {
            system_.log.push_back("commit " + name_);
            if (system_.failCommit) {
                error.code = 112;
                return false;
            }
            return file_->commit(error);
        }

      private:
        std::unique_ptr<WritableFile> file_;
        HookedFileSystem& system_;
        std::string name_;
        long written_ = 0;
    };

    // Drops the directory, so that log entries can be compared without knowing where the test
    // runs.
    static std::string nameOf(const std::string& path) {
        return fs::path(path).filename().string();
    }
};

class SafeReplace : public testing::Test {
  protected:
    void SetUp() override {
        // The counter separates tests within one process. It starts at 0 again in the next
        // process, where the test's name keeps the directories of different tests apart.
        directory_ = fs::temp_directory_path() /
                     ("vell_safe_replace_" + std::to_string(counter_++) + "_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left; a stray file would upset the
        // exact lists that names() is compared with.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        previous_ = &setFileSystem(files_);
        // The preference outlives the fixture, so it is set both here and in TearDown; otherwise a
        // test that switches it off could change the result of the next.
        setMakeBackupsPreference(true);
    }
    void TearDown() override {
        // Must happen while files_ still exists, since the installed file system is a member of
        // this fixture.
        setFileSystem(*previous_);
        setMakeBackupsPreference(true);
        // Some tests take away write permission, and a platform may refuse to delete such files,
        // so the owner's rights come back before the directory is removed.
        for (const auto& entry : fs::directory_iterator(directory_))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(directory_);
    }

    std::string target(const char* name = "hero.chr") const { return (directory_ / name).string(); }

    // Sorted because a directory iterator promises no order. Folders are listed as well but not
    // entered, so comparing the whole list also proves that no temporary file is left.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(directory_))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    // Goes by the prefix alone, so it also finds names that do not have the full form built by
    // temporaryMadeAgo().
    std::vector<std::string> temporaryNames() const {
        std::vector<std::string> result = names();
        std::erase_if(result, [](const std::string& name) { return !name.starts_with("~vell"); });
        return result;
    }

    // Last written two days ago, as an old file or a copy that keeps its time.
    static void makeOld(const fs::path& path) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(48));
    }

    // A temporary file's name as a save makes it, made the given time ago.
    static std::string temporaryMadeAgo(std::chrono::hours age, int serial = 1) {
        const auto made = std::chrono::system_clock::now() - age;
        const std::string seconds = std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(made.time_since_epoch()).count());
        const std::string number = std::to_string(serial);
        // Zeros pad the seconds to 10 digits and the serial to 4, which fixes the positions:
        // prefix at 0 to 4, seconds at 5 to 14, the mark at 15, serial at 16 to 19, extension from
        // 20. More digits than that would make the unsigned subtraction wrap.
        return "~vell" + std::string(10 - seconds.size(), '0') + seconds + "_" +
               std::string(4 - number.size(), '0') + number + ".tmp";
    }

    bool save(const std::string& path, const std::string& text) {
        // The halves are split with integer division: "new" is written as "n" and then "ew". The
        // callback answers with the result of the second write.
        return replaceFileSafely(path, [&](FileWriter& writer) {
            // Two writes, so that a failure can come between them.
            writer.write(text.substr(0, text.size() / 2));
            return writer.write(text.substr(text.size() / 2));
        });
    }

    // Static because the test framework builds a new fixture object for each test.
    static inline int counter_ = 0;
    fs::path directory_;
    HookedFileSystem files_;
    FileSystem* previous_ = nullptr;
    MessageRecorder recorder_;
};

TEST_F(SafeReplace, NewFileIsWrittenWithoutBackup) {
    EXPECT_TRUE(save(target(), "new contents"));
    EXPECT_EQ(contentsOf(target()), "new contents");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    EXPECT_TRUE(recorder_.messages().empty());
}

// Each version moves down one place: "old" goes to the backup, "older" is gone. The backup's name
// is the target's with its extension exchanged for .bak.
TEST_F(SafeReplace, OldVersionBecomesTheBackup) {
    writeFile(target(), "old");
    writeFile(target("hero.bak"), "older");
    EXPECT_TRUE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "new");
    EXPECT_EQ(contentsOf(target("hero.bak")), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
}

// The existing backup must be left as it is, neither refreshed nor deleted.
TEST_F(SafeReplace, NoBackupWhenSwitchedOff) {
    setMakeBackupsPreference(false);
    writeFile(target(), "old");
    writeFile(target("hero.bak"), "older");
    EXPECT_TRUE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "new");
    EXPECT_EQ(contentsOf(target("hero.bak")), "older");
}

// Exchanging the extension of notes.bak gives the same path again, so the target and its backup
// would be one file.
TEST_F(SafeReplace, BackupFileIsNotBackedUpOntoItself) {
    writeFile(target("notes.bak"), "old");
    EXPECT_TRUE(save(target("notes.bak"), "new"));
    EXPECT_EQ(contentsOf(target("notes.bak")), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"notes.bak"});
}

// Every failure leaves the old file as it was and no temporary file behind.
TEST_F(SafeReplace, ReadOnlyTargetSurvives) {
    writeFile(target(), "old");
    fs::permissions(target(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    // An assertion that ends the test, because the next lines index the first message and must not
    // run on an empty list.
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(recorder_.messages()[0].text.rfind("Unable to rename temporary file ", 0), 0u);
    EXPECT_NE(recorder_.messages()[0].text.find(target()), std::string::npos);
}

TEST_F(SafeReplace, MissingDirectoryIsReported) {
    // The folder "absent" is not there, and the empty list below shows that a save does not create
    // it.
    const std::string path = (directory_ / "absent" / "hero.chr").string();
    EXPECT_FALSE(save(path, "new"));
    EXPECT_TRUE(names().empty());
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(
        recorder_.messages()[0].text.rfind("Unable to create a temporary file for " + path, 0), 0u);
}

TEST_F(SafeReplace, FolderInTheWayIsNamedAsSuch) {
    fs::create_directory(target());
    // A file inside shows that the folder is neither replaced nor emptied by the failing save.
    writeFile(target() + "/inside.txt", "kept");
    EXPECT_FALSE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target() + "/inside.txt"), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].text,
              "Unable to save " + target() + ": a folder of that name is in the way.");
}

TEST_F(SafeReplace, WriteFailingPartWaySurvives) {
    writeFile(target(), "old");
    files_.failWriteAfter = 3;
    EXPECT_FALSE(save(target(), "new contents"));
    EXPECT_EQ(contentsOf(target()), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].text.rfind("Unable to write ", 0), 0u);
    EXPECT_NE(recorder_.messages()[0].text.find("Error code: 112"), std::string::npos);
}

TEST_F(SafeReplace, FlushFailingSurvives) {
    writeFile(target(), "old");
    // All bytes are written by then; only the commit fails, and that alone must keep the target
    // from being replaced.
    files_.failCommit = true;
    EXPECT_FALSE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    EXPECT_EQ(recorder_.messages().size(), 1u);
}

// The backup of the version before stays too: the old file is not its backup
// until the new one has taken its place.
TEST_F(SafeReplace, FailingMoveKeepsTheOldFileAndItsBackup) {
    writeFile(target(), "old");
    writeFile(target("hero.bak"), "older");
    files_.failMoveOnto = target();
    EXPECT_FALSE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "old");
    EXPECT_EQ(contentsOf(target("hero.bak")), "older");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].type, unsigned(kMessageStop));
}

TEST_F(SafeReplace, WriterRefusingStopsQuietly) {
    writeFile(target(), "old");
    // No write fails here. The false returned by the callback is enough to stop the save, and it
    // brings no message of its own.
    EXPECT_FALSE(replaceFileSafely(target(), [](FileWriter& writer) {
        writer.write("half");
        return false;
    }));
    EXPECT_EQ(contentsOf(target()), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(SafeReplace, UndeletableBackupStopsTheSave) {
    writeFile(target(), "old");
    writeFile(target("hero.bak"), "older");
    fs::permissions(target("hero.bak"), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "old");
    EXPECT_EQ(contentsOf(target("hero.bak")), "older");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
    EXPECT_EQ(recorder_.texts(),
              std::vector<std::string>{"Unable to destroy previous backup of hero.chr"});
}

TEST_F(SafeReplace, BackupHeldOpenElsewhereStopsTheSave) {
    writeFile(target(), "old");
    // The second field selects the wording about a file that is open elsewhere. With false there,
    // as in FailingBackupKeepsThePreviousOne, the message gives the error code instead.
    files_.copyError = {32, true};
    EXPECT_FALSE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].text,
              "Unable to rename backup file " + target("hero.bak") +
                  ". Another application or process already has the file open.");
    EXPECT_EQ(recorder_.messages()[0].caption, "Unable to Make Backup");
    EXPECT_EQ(recorder_.messages()[0].type, unsigned(kMessageExclamation));
}

// Whichever step of the backup fails, the previous backup stays and its
// would-be replacement goes.
TEST_F(SafeReplace, FailingBackupKeepsThePreviousOne) {
    const std::string failingCopy =
        "Unable to rename backup file " + target("hero.bak") + ". Error code: 5";
    const std::string failingMove = "Unable to destroy previous backup of hero.chr";
    // The first round fails while the old version is being copied, the second when the finished
    // copy is moved onto hero.bak. Both settings are assigned in each round, because files_ keeps
    // them from one save to the next.
    for (const bool copyFails : {true, false}) {
        writeFile(target(), "old");
        writeFile(target("hero.bak"), "older");
        files_.copyError = copyFails ? FileError{5, false} : FileError{};
        files_.failMoveOnto = copyFails ? "" : target("hero.bak");
        recorder_.clear();
        EXPECT_FALSE(save(target(), "new"));
        // In the second round the target has already been replaced when the backup's move fails,
        // so this expects the old contents to have been put back.
        EXPECT_EQ(contentsOf(target()), "old");
        EXPECT_EQ(contentsOf(target("hero.bak")), "older");
        EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
        EXPECT_EQ(recorder_.texts(),
                  std::vector<std::string>{copyFails ? failingCopy : failingMove});
    }
}

// A crash halfway through the backup copy leaves the old backup and
// temporary files, which a save a day later clears away.
TEST_F(SafeReplace, InterruptedBackupCopyIsClearedUpLater) {
    writeFile(target(), "old contents");
    writeFile(target("hero.bak"), "older");
    files_.crashDuringCopy = true;
    EXPECT_THROW(save(target(), "new"), SimulatedCrash);
    EXPECT_EQ(contentsOf(target()), "old contents");
    EXPECT_EQ(contentsOf(target("hero.bak")), "older");
    const std::vector<std::string> leftOver = temporaryNames();
    ASSERT_EQ(leftOver.size(), 2u); // the new contents and the cut-short copy
    std::vector<std::string> leftContents;
    for (const std::string& name : leftOver)
        leftContents.push_back(contentsOf(directory_ / name));
    // The names do not tell which file holds what, so the contents are sorted before they are
    // compared.
    std::sort(leftContents.begin(), leftContents.end());
    // "old contents" has 12 bytes, and the simulated crash let the first 6 through.
    EXPECT_EQ(leftContents, (std::vector<std::string>{"new", "old co"}));

    files_.crashDuringCopy = false;
    // This save succeeds beside the leftovers and turns "newer" into the version that the last
    // save backs up.
    EXPECT_TRUE(save(target(), "newer"));
    EXPECT_EQ(temporaryNames(), leftOver) << "young ones may be a save still running";
    int serial = 0;
    // Renaming is what ages them, since the age is read from the name. Separate serials keep the
    // two names different even when made in the same second.
    for (const std::string& name : leftOver)
        fs::rename(directory_ / name,
                   directory_ / temporaryMadeAgo(std::chrono::hours(48), ++serial));
    EXPECT_TRUE(save(target(), "newest"));
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
    EXPECT_EQ(contentsOf(target()), "newest");
    EXPECT_EQ(contentsOf(target("hero.bak")), "newer");
    EXPECT_TRUE(recorder_.messages().empty());
}

// Temporary files are dated by the time in their name, never by their
// last-write time, which a copy of an old file may carry.
TEST_F(SafeReplace, OnlyStaleTemporariesOfOurOwnAreRemoved) {
    // The variants below cut this name at fixed positions: leaving out index 14 drops the last
    // digit of the seconds, and index 15 is the mark before the serial.
    const std::string stale = temporaryMadeAgo(std::chrono::hours(48));
    const std::vector<std::string> kept = {
        "~vell123456.tmp",
        stale.substr(0, 14) + stale.substr(15),       // a digit short
        stale.substr(0, 15) + "-" + stale.substr(16), // no serial mark
        stale.substr(0, 16) + "00a1.tmp",             // a letter in the serial
        stale.substr(0, 20) + ".txt",                 // another extension
        "x" + stale,                                  // another prefix
        temporaryMadeAgo(std::chrono::hours(0), 2),   // young, whatever its time
        temporaryMadeAgo(std::chrono::hours(23), 3),  // not a day old
        temporaryMadeAgo(std::chrono::hours(-48), 4), // the clock was put back
        "notes.txt"};
    for (const std::string& name : kept) {
        writeFile(directory_ / name, "theirs");
        // Gives even the young names an old last-write time, so a cleanup that went by that time
        // would delete them and fail the test.
        makeOld(directory_ / name);
    }
    // The opposite case: the file was written just now, but its name is two days old, so it has to
    // go.
    writeFile(directory_ / stale, "left by a crash");
    // Named once: the clock may pass a second before the names are compared.
    const std::string staleFolder = temporaryMadeAgo(std::chrono::hours(48), 5);
    // A folder with a stale name stays, as only files are cleared away.
    fs::create_directory(directory_ / staleFolder);
    fs::create_directory(directory_ / "other");
    writeFile(directory_ / "other" / stale, "elsewhere");

    EXPECT_TRUE(save(target(), "new"));
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"hero.chr", "other", staleFolder});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    // The same stale name one level down stays too, because the cleanup does not enter subfolders.
    EXPECT_TRUE(fs::exists(directory_ / "other" / stale));
}

// A save in the same folder while another is between its steps (another
// instance of the program) leaves the other's temporary files alone.
TEST_F(SafeReplace, AnotherSaveInTheFolderLeavesARunningOneAlone) {
    writeFile(target(), "old");
    makeOld(target());
    writeFile(target("hero.bak"), "older");
    files_.hookedMoveOnto = target();
    // Runs when the first save is about to replace hero.chr, so its temporary files exist. They
    // get an old last-write time but keep their young names. The inner save moves onto other.chr,
    // then the first one goes on and must still find its files.
    files_.beforeHookedMove = [&] {
        for (const std::string& name : temporaryNames())
            makeOld(directory_ / name);
        EXPECT_TRUE(save(target("other.chr"), "other"));
    };
    EXPECT_TRUE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "new");
    EXPECT_EQ(contentsOf(target("hero.bak")), "old");
    EXPECT_EQ(contentsOf(target("other.chr")), "other");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr", "other.chr"}));
    EXPECT_TRUE(recorder_.messages().empty());
}

// A crash right after the new version took the target's place must find
// the old one in the copy on the disk.
TEST_F(SafeReplace, BackupCopyIsFlushedBeforeTheTargetIsReplaced) {
    writeFile(target(), "old");
    EXPECT_TRUE(save(target(), "new"));
    const auto logged = [&](const std::string& prefix, const std::string& suffix) {
        return std::find_if(files_.log.begin(), files_.log.end(), [&](const std::string& line) {
            return line.starts_with(prefix) && line.ends_with(suffix);
        });
    };
    const auto backupMove = logged("move ", " onto hero.bak");
    const auto targetMove = logged("move ", " onto hero.chr");
    ASSERT_NE(backupMove, files_.log.end()) << testing::PrintToString(files_.log);
    ASSERT_NE(targetMove, files_.log.end());
    // In "move NAME onto hero.bak" the name starts at 5, after "move ", and ends before the next
    // blank. This relies on temporary names having no blanks.
    const std::string copy = backupMove->substr(5, backupMove->find(' ', 5) - 5);
    // Iterators into the log compare by position. If the copy was never committed, the search
    // gives end(), which is not before targetMove, so the check fails then as well.
    EXPECT_LT(logged("commit " + copy, ""), targetMove) << testing::PrintToString(files_.log);
}

// The copy of the old version gone (removed by hand): the message says what
// failed, and the new version stays.
TEST_F(SafeReplace, LostBackupCopyIsReportedAsSuch) {
    writeFile(target(), "old");
    writeFile(target("hero.bak"), "older");
    files_.hookedMoveOnto = target("hero.bak");
    // At the move onto hero.bak the new contents are already in hero.chr; otherwise deleting the
    // temporary files here would take them along. With the copy gone, the old version cannot be
    // put back, so the save counts as successful.
    files_.beforeHookedMove = [&] {
        for (const std::string& name : temporaryNames())
            fs::remove(directory_ / name);
    };
    EXPECT_TRUE(save(target(), "new"));
    EXPECT_EQ(contentsOf(target()), "new");
    EXPECT_EQ(contentsOf(target("hero.bak")), "older");
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // Only the start is compared, because the code after it comes from the platform.
    EXPECT_EQ(recorder_.messages()[0].text.rfind(
                  "Unable to rename backup file " + target("hero.bak") + ". Error code: ", 0),
              0u);
    EXPECT_EQ(recorder_.messages()[0].caption, "Unable to Make Backup");
}

} // namespace
