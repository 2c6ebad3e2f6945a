/*
 * Exercises the list of files to be deleted later, which is itself kept in a file, so entries can
 * outlive the object that wrote them. Each test gets its own root and a temporary folder below it.
 * The tests schedule files, sometimes write to the list behind the class's back, run the deletion,
 * and then look at what is left on disk.
 */
#include "core/deferred_deletion.h"

#include "core/file_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class DeferredDeletion : public testing::Test {
  protected:
    void SetUp() override {
        // Named after the running test, so that tests do not share a folder.
        root_ = fs::temp_directory_path() /
                ("vell_deferred_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The folder has to exist after this call, since touch opens files in it and ofstream
        // creates no folders.
        ASSERT_TRUE(getTempDirectory(root_.string(), temp_));
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string inTemp(const char* name) const { return joinFilePath(temp_, name); }
    std::string touch(const std::string& path) const {
        std::ofstream(path) << "x";
        return path;
    }
    // Bypasses schedule and its checks, to imitate a list that something else has edited.
    void appendToList(const DeferredDeletionList& list, const std::string& line) const {
        std::ofstream(list.listPath(), std::ios::app) << line << "\n";
    }

    fs::path root_;
    std::string temp_;
};

TEST_F(DeferredDeletion, ListedFilesAndTheListGo) {
    DeferredDeletionList list(temp_);
    const std::string picture = touch(inTemp("picture.bmp"));
    // Never created, so the deletion meets an entry without a file.
    const std::string gone = inTemp("already gone.txt");
    EXPECT_TRUE(list.schedule(picture));
    EXPECT_TRUE(list.schedule(gone));
    EXPECT_TRUE(fs::exists(list.listPath()));
    list.deleteAll();
    EXPECT_FALSE(fs::exists(picture));
    // A file that is already gone does not keep the list.
    EXPECT_FALSE(fs::exists(list.listPath()));
    // Nothing else was there: no empty folder is left among the user's.
    EXPECT_FALSE(fs::exists(temp_));
}

TEST_F(DeferredDeletion, OnlyTheTemporaryDirectoryIsListed) {
    DeferredDeletionList list(temp_);
    const std::string outside = touch((root_ / "data.dat").string());
    EXPECT_FALSE(list.schedule(outside));
    // Starts with the temporary folder's path but climbs out of it, so a plain prefix check would
    // not be enough.
    EXPECT_FALSE(list.schedule(joinFilePath(temp_, "../data.dat")));
    EXPECT_FALSE(list.schedule(temp_));
    EXPECT_FALSE(list.schedule(list.listPath()));
    EXPECT_FALSE(list.schedule("relative.txt"));
    // Refused entries must not even bring the list file into being.
    EXPECT_FALSE(fs::exists(list.listPath()));
}

TEST_F(DeferredDeletion, EntriesEditedInAreLeftAlone) {
    DeferredDeletionList list(temp_);
    const std::string ours = touch(inTemp("ours.txt"));
    ASSERT_TRUE(list.schedule(ours));
    const std::string outside = touch((root_ / "precious.dat").string());
    const std::string sneaky = joinFilePath(temp_, "../precious.dat");
    // Lies inside the temporary folder, yet must survive: the right place alone does not make an
    // appended line count.
    const std::string planted = touch(inTemp("not listed by us.txt"));
    appendToList(list, outside);
    appendToList(list, sneaky);
    appendToList(list, planted);
    list.deleteAll();
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(planted));
    // The folder still holds the planted file, so it must stay.
    EXPECT_TRUE(fs::exists(temp_));
}

TEST_F(DeferredDeletion, EntriesWaitingFromAnEarlierRunAreDeleted) {
    const std::string waiting = touch(inTemp("waiting.txt"));
    const std::string outside = touch((root_ / "precious.dat").string());
    {
        // The inner scope ends this object before the next one is made, so the second has just the
        // list on disk to go by.
        DeferredDeletionList earlier(temp_);
        ASSERT_TRUE(earlier.schedule(waiting));
        appendToList(earlier, outside);
    }
    DeferredDeletionList list(temp_);
    list.deleteAll();
    EXPECT_FALSE(fs::exists(waiting));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(list.listPath()));
}

TEST_F(DeferredDeletion, DirectoriesAreNotDeleted) {
    DeferredDeletionList list(temp_);
    const std::string directory = inTemp("folder");
    fs::create_directory(directory);
    touch(joinFilePath(directory, "inner.txt"));
    // Scheduling a directory succeeds; it is deleteAll that must leave it and its contents alone.
    ASSERT_TRUE(list.schedule(directory));
    list.deleteAll();
    EXPECT_TRUE(fs::exists(joinFilePath(directory, "inner.txt")));
}

// Start-up names the folder in the user's source directory but does not make
// it: it would show in every Open and Save dialog there. The first file put
// there makes it, and exit still deletes what was listed.
TEST_F(DeferredDeletion, StartUpMakesNoFolderAmongTheUsersFiles) {
    const fs::path source = root_ / "source";
    fs::create_directory(source);
    initDeferredDeletion(source.string());
    // Nothing has been listed yet, so this run must neither fail nor create the folder.
    deleteScheduledFiles();
    EXPECT_FALSE(fs::exists(source / "temp"));

    std::string directory;
    ASSERT_TRUE(getTempDirectory(source.string(), directory));
    const std::string handedOver = touch(joinFilePath(directory, "handed over.txt"));
    // Scheduling must still work after an earlier deletion run, without another
    // initDeferredDeletion.
    scheduleFileDeletion(handedOver);
    deleteScheduledFiles();
    EXPECT_FALSE(fs::exists(handedOver));
}

} // namespace
