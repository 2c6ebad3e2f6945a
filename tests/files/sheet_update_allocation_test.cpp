// Updating a sheet in place when memory runs out: each allocation of the
// update up to its write fails in turn (the safe replacement has tests of
// its own, and the standard library ends the program when memory runs out
// inside its directory listing). Whenever the update fails, the sheet's file stays
// byte for byte as it was, a message says why and nothing is left beside
// it; the failure never escapes the update; and the next update works. This
// binary replaces operator new to fail one request.

#include "core/file_system.h"
#include "core/preferences.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "datasheets/data_sheet_reader.h"
#include "files/sheet_update.h"
#include "sheet/game_systems.h"
#include "tests/support/allocation_countdown.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_folder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Notes how many requests came before the write began: the safe
// replacement first lists the target's folder.
class WriteWatchingFileSystem : public PortableFileSystem {
  public:
    std::vector<DirectoryFile> listFiles(const std::string& directory) override {
        if (requestsBeforeWrite < 0)
            requestsBeforeWrite = requestsSeen;
        return PortableFileSystem::listFiles(directory);
    }
    long requestsBeforeWrite = -1;
};

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> folderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class SheetUpdateAllocationTest : public testing::Test {
  protected:
    void SetUp() override {
        previous = shellDirectories();
        previousDirectory = fs::current_path();
        previousBinary = preferences().binary;
        preferences().binary = false;
        setMakeBackupsPreference(false);
        directory = scratchFolder("vell-sheet-update-allocation");
        fs::remove_all(directory);
        fs::create_directories(directory);
        for (const auto& file : fs::directory_iterator(VELL_SAMPLES_DIR))
            if (file.is_regular_file() && !isScratchCopyOfATest(file))
                fs::copy(file.path(), directory / file.path().filename());
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        fs::current_path(directory);
        tamsin = (directory / "tamsin.chr").string();
        original = fileText(tamsin);
        names = folderNames(directory);
    }
    void TearDown() override {
        requestsBeforeFailure = -1;
        fs::current_path(previousDirectory);
        shellDirectories() = previous;
        preferences().binary = previousBinary;
        setMakeBackupsPreference(true);
        fs::remove_all(directory);
        freeAllGameSystems();
    }

    // One update from scratch (the data sheets are read again), the request
    // of that number failing when it is not negative.
    int update(long failing) {
        freeAllGameSystems();
        std::ofstream(tamsin, std::ios::binary | std::ios::trunc) << original;
        fs::remove(directory / "tamsin.bak");
        messages.clear();
        const SheetUpdateRequest request{"", "emberfall_update.cnv", "", false};
        std::string path = tamsin;
        bool identical = true;
        failureHappened = false;
        // The compiler takes operator new for one that reads no global: the
        // strings above must not be built after the failure is armed.
        asm volatile("" ::: "memory");
        requestsAtStart = requestsSeen;
        requestsBeforeFailure = failing;
        int result = -1;
        try {
            result = updateSheetFile(request, path, identical);
        } catch (const std::bad_alloc&) {
            requestsBeforeFailure = -1;
            ADD_FAILURE() << "the failure escaped the update";
        }
        requestsBeforeFailure = -1;
        return result;
    }

    MessageRecorder messages;
    // The requests made before the last update began.
    long requestsAtStart = 0;
    fs::path directory;
    std::string tamsin;
    std::string original;
    std::set<std::string> names;
    ShellDirectories previous;
    fs::path previousDirectory;
    bool previousBinary = true;
};

TEST_F(SheetUpdateAllocationTest, EachFailingAllocationLeavesTheSheetAsItWasOrUpdatesItFully) {
    // The first run makes what the program keeps from run to run.
    ASSERT_EQ(update(-1), 1) << testing::PrintToString(messages.texts());
    WriteWatchingFileSystem watching;
    FileSystem& previousFileSystem = setFileSystem(watching);
    const int cleanResult = update(-1);
    setFileSystem(previousFileSystem);
    ASSERT_EQ(cleanResult, 1) << testing::PrintToString(messages.texts());
    ASSERT_GT(watching.requestsBeforeWrite, requestsAtStart);
    const long requests = watching.requestsBeforeWrite - requestsAtStart;
    const std::string updated = fileText(tamsin);
    std::set<std::string> afterUpdate = names;
    afterUpdate.insert("tamsin.bak");

    int failed = 0;
    for (long failing = 0; failing < requests; ++failing) {
        SCOPED_TRACE(testing::Message() << "request " << failing << " of " << requests);
        const int result = update(failing);
        ASSERT_TRUE(failureHappened);
        if (result == 0) {
            ++failed;
            EXPECT_FALSE(messages.texts().empty());
            EXPECT_EQ(fileText(tamsin), original);
            EXPECT_EQ(folderNames(directory), names);
        } else {
            // Only a failure nobody had to hear of (a cache given up) lets
            // the sheet be written: it is then the same as a clean update.
            EXPECT_EQ(result, 1);
            EXPECT_EQ(fileText(tamsin), updated);
            EXPECT_EQ(folderNames(directory), afterUpdate);
            EXPECT_EQ(fileText(directory / "tamsin.bak"), original);
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(failed, 0);
    // Nothing stays broken: the next update goes through.
    EXPECT_EQ(update(-1), 1) << testing::PrintToString(messages.texts());
    EXPECT_EQ(fileText(tamsin), updated);
}

} // namespace
