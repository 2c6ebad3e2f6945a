// Saving through the Windows file system: the same guarantees as natively,
// with the system's own read-only and sharing rules.
#include "core/ui/windows_file_system.h"

#include "core/safe_replace.h"
#include "tests/support/forwarding_file_system.h"
#include "tests/support/message_recorder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test an empty directory, the Windows file system as the current one and backups
// switched on. Files are prepared and inspected with direct system calls, not through the code
// under test. Every test gets a fresh fixture object.
class WindowsSafeReplace : public testing::Test {
  protected:
    void SetUp() override {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        // Process id and test name together keep parallel runs and the tests of one run out of
        // each other's files.
        directory_ = std::string(base) + "vellreplace" + std::to_string(GetCurrentProcessId()) +
                     "_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(directory_.c_str(), nullptr);
        // setFileSystem hands back the one it replaces, which TearDown needs to restore.
        previous_ = &setFileSystem(windowsFileSystem());
        setMakeBackupsPreference(true);
    }
    void TearDown() override {
        setFileSystem(*previous_);
        for (const std::string& name : names()) {
            const std::string path = directory_ + "\\" + name;
            // DeleteFileA refuses read-only files, and one test leaves such a file behind.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        RemoveDirectoryA(directory_.c_str());
    }

    std::string path(const char* name) const { return directory_ + "\\" + name; }

    // Lists files only, which also drops "." and "..". The order a search returns depends on the
    // file system, so the names are sorted for comparison with fixed lists.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((directory_ + "\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return result;
        do
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                result.push_back(entry.cFileName);
        while (FindNextFileA(search, &entry));
        FindClose(search);
        std::sort(result.begin(), result.end());
        return result;
    }

    // A file that cannot be opened for any reason reads as "(missing)", also one that another
    // handle holds without sharing. Only the first 256 bytes are read, enough for the short texts
    // used here.
    static std::string contentsOf(const std::string& file) {
        HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return "(missing)";
        char buffer[256];
        DWORD read = 0;
        ReadFile(handle, buffer, sizeof buffer, &read, nullptr);
        CloseHandle(handle);
        return std::string(buffer, read);
    }

    // CREATE_ALWAYS empties an existing file first, so a shorter text leaves no old tail.
    static void writeFile(const std::string& file, const std::string& text) {
        HANDLE handle =
            CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(handle);
    }

    // As if a save had left it two days ago.
    static void makeStale(const std::string& file) {
        HANDLE handle =
            CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        // A FILETIME comes in two 32-bit halves; joined into one 64-bit number, the subtraction
        // borrows across them correctly.
        ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
        // File times count units of 100 nanoseconds, 10,000,000 to the second, so 48 hours are
        // 1,728,000,000,000 units.
        time.QuadPart -= 48ULL * 3600 * 10000000;
        const FILETIME stale{time.LowPart, time.HighPart};
        // Only the last-write time changes; the null arguments leave the creation and access times
        // alone.
        SetFileTime(handle, nullptr, nullptr, &stale);
        CloseHandle(handle);
    }

    // Runs a whole replacement with the text as the new content, and returns false if any step
    // failed.
    static bool save(const std::string& target, const std::string& text) {
        return replaceFileSafely(target, [&](FileWriter& writer) { return writer.write(text); });
    }

    std::string directory_;
    FileSystem* previous_ = nullptr;
    MessageRecorder recorder_;
};

TEST_F(WindowsSafeReplace, ReplacesAndKeepsTheBackup) {
    EXPECT_TRUE(save(path("hero.chr"), "first"));
    // There was no old version to keep, so the first save makes no backup.
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    EXPECT_TRUE(save(path("hero.chr"), "second"));
    EXPECT_EQ(contentsOf(path("hero.chr")), "second");
    EXPECT_EQ(contentsOf(path("hero.bak")), "first");
    EXPECT_TRUE(save(path("hero.chr"), "third"));
    // Only one generation is kept: the third save replaces "first" in the backup with "second".
    EXPECT_EQ(contentsOf(path("hero.bak")), "second");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
    EXPECT_TRUE(recorder_.messages().empty());
}

// Its backup stays as it was, and the read-only copy made for the new backup
// goes.
TEST_F(WindowsSafeReplace, ReadOnlyTargetSurvives) {
    writeFile(path("hero.chr"), "old");
    writeFile(path("hero.bak"), "older");
    SetFileAttributesA(path("hero.chr").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(save(path("hero.chr"), "new"));
    EXPECT_EQ(contentsOf(path("hero.chr")), "old");
    EXPECT_EQ(contentsOf(path("hero.bak")), "older");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // rfind with position 0 tests for a prefix. The rest of the message is left open, as the
    // temporary file's name changes from save to save.
    EXPECT_EQ(recorder_.messages()[0].text.rfind("Unable to rename temporary file ", 0), 0u);
}

TEST_F(WindowsSafeReplace, MissingDirectoryIsReported) {
    // The folder "absent" was never created, so the save fails without leaving a file, and with
    // one message rather than one for each step.
    EXPECT_FALSE(save(path("absent\\hero.chr"), "new"));
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(recorder_.messages().size(), 1u);
}

TEST_F(WindowsSafeReplace, TargetHeldOpenSurvives) {
    writeFile(path("hero.chr"), "old");
    // Share mode 0 bars every other open of the file, even for reading. The old version then
    // cannot be copied for the backup, and the save must stop before it touches the target.
    HANDLE held =
        CreateFileA(path("hero.chr").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(save(path("hero.chr"), "new"));
    // Released before the contents are read, which would otherwise give "(missing)".
    CloseHandle(held);
    EXPECT_EQ(contentsOf(path("hero.chr")), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"hero.chr"});
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].text,
              "Unable to rename backup file " + path("hero.bak") +
                  ". Another application or process already has the file open.");
}

// The same obstacle with a backup already present: the older backup may not be given up before its
// successor exists.
TEST_F(WindowsSafeReplace, BackupSurvivesACopyThatFails) {
    writeFile(path("hero.chr"), "old");
    writeFile(path("hero.bak"), "older");
    HANDLE held =
        CreateFileA(path("hero.chr").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(save(path("hero.chr"), "new"));
    CloseHandle(held);
    EXPECT_EQ(contentsOf(path("hero.chr")), "old");
    EXPECT_EQ(contentsOf(path("hero.bak")), "older");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr"}));
    EXPECT_EQ(recorder_.messages().size(), 1u);
}

// A temporary file's name as a save makes it, made two days ago.
std::string staleTemporaryName() {
    // The name carries the time in whole seconds. If now were 1,800,000,000, the result would be
    // ~vell1799827200_0001.tmp, as 48 hours are 172,800 seconds.
    const auto made = std::chrono::system_clock::now() - std::chrono::hours(48);
    return "~vell" +
           std::to_string(
               std::chrono::duration_cast<std::chrono::seconds>(made.time_since_epoch()).count()) +
           "_0001.tmp";
}

TEST_F(WindowsSafeReplace, StaleTemporariesOfOurOwnAreRemoved) {
    const std::string stale = staleTemporaryName();
    // Written just now and not made stale, so only the time in its name tells its age.
    writeFile(path(stale.c_str()), "left");
    // The opposite case: both files are two days old by their file time, but neither name has the
    // form a save gives, so they must stay.
    for (const char* name : {"~vell111111.tmp", "notes.txt"}) {
        writeFile(path(name), "left");
        makeStale(path(name));
    }
    EXPECT_TRUE(save(path("hero.chr"), "new"));
    // The tilde sorts after the letters, which puts the temporary name last.
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.chr", "notes.txt", "~vell111111.tmp"}));
}

// Another instance saving in the same folder while a save is between its
// steps: the copy of an old file for the backup keeps, with the system's
// copy, that file's time, and must not pass for a crash's leftover.
class InterruptingFileSystem : public ForwardingFileSystem {
  public:
    InterruptingFileSystem() : ForwardingFileSystem(windowsFileSystem()) {}
    std::string interruptedMoveOnto;
    std::function<void()> interruption;

    bool replace(const std::string& from, const std::string& to, FileError& error) override {
        // The callback is taken out before it is called, so it runs once at most, even if the save
        // inside it comes through here again. It finishes before the interrupted move goes ahead.
        if (to == interruptedMoveOnto && interruption)
            std::exchange(interruption, nullptr)();
        return ForwardingFileSystem::replace(from, to, error);
    }
};

TEST_F(WindowsSafeReplace, AnotherSaveInTheFolderKeepsTheOldVersion) {
    writeFile(path("hero.chr"), "old");
    // Makes the copy taken for the backup look two days old while the save still needs it.
    makeStale(path("hero.chr"));
    writeFile(path("hero.bak"), "older");
    InterruptingFileSystem files;
    // The move of the new version onto the target: by then the copy of the old version lies in the
    // folder, where the other save could mistake it for a leftover.
    files.interruptedMoveOnto = path("hero.chr");
    files.interruption = [&] { EXPECT_TRUE(save(path("other.chr"), "other")); };
    setFileSystem(files);
    EXPECT_TRUE(save(path("hero.chr"), "new"));
    // The local object is gone by the time TearDown runs, so it must not stay installed beyond the
    // test body.
    setFileSystem(windowsFileSystem());
    EXPECT_EQ(contentsOf(path("hero.chr")), "new");
    // Had the other save removed the copy, "old" would be missing here.
    EXPECT_EQ(contentsOf(path("hero.bak")), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"hero.bak", "hero.chr", "other.chr"}));
    EXPECT_TRUE(recorder_.messages().empty()) << testing::PrintToString(recorder_.texts());
}

} // namespace
