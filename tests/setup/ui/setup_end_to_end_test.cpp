/*
 * Runs the built setup programs as real processes and checks what they leave behind. The fixture
 * directs the temporary directory and a record path into a scratch directory through environment
 * variables, which the child inherits, so they must be set before start. A test answers an
 * expected dialog by window messages, waits for the exit, then reads the record: the command line
 * of the installer that setup launched. An empty temporary directory shows that setup removed what
 * it extracted.
 */
#include "setup/payload_writer.h"
#include "setup/resource.h"
#include "tests/setup/recording_host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <regex>

namespace fs = std::filesystem;

namespace {

constexpr DWORD kWaitMs = 60000;

// The build hands us its own paths; Wine sees the Unix root as drive Z.
std::string windowsPath(const std::string& path) {
    // "/build/demo.exe" becomes "Z:\build\demo.exe", while "C:/demo.exe" keeps its drive and has
    // just its slashes turned.
    std::string result = path.starts_with("/") ? "Z:" + path : path;
    for (char& c : result) {
        if (c == '/')
            c = '\\';
    }
    return result;
}

class SetupRun : public testing::Test {
  protected:
    void SetUp() override {
        // GetTempPath looks at TMP before TEMP, so both are redirected. The old values are kept
        // because the environment belongs to the whole test process.
        for (const char* name : {"TEMP", "TMP"}) {
            char value[MAX_PATH] = {};
            GetEnvironmentVariableA(name, value, sizeof value);
            saved.emplace_back(name, value);
        }
        temp = scratch.path() / "temp";
        fs::create_directories(temp);
        record = scratch.path() / "args.txt";
        SetEnvironmentVariableA("TEMP", temp.string().c_str());
        SetEnvironmentVariableA("TMP", temp.string().c_str());
        SetEnvironmentVariableA("VELL_SETUP_RECORD", record.string().c_str());
    }

    void TearDown() override {
        SetEnvironmentVariableA("VELL_SETUP_RECORD", nullptr);
        for (const auto& [name, value] : saved)
            SetEnvironmentVariableA(name.c_str(), value.c_str());
        if (process)
            CloseHandle(process);
    }

    void start(const std::string& program, const std::string& argument) {
        std::string line =
            "\"" + program + "\"" + (argument.empty() ? "" : " \"" + argument + "\"");
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        // The null environment argument hands the child this process's variables. The command line
        // must be writable, hence data() on a local string.
        ASSERT_TRUE(CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &started))
            << program;
        // The process handle stays open for GetProcessId and the waits, until TearDown closes it.
        CloseHandle(started.hThread);
        process = started.hProcess;
    }

    // A visible top-level dialog of the started setup with this caption;
    // other tests may show dialogs of the same name meanwhile.
    HWND waitForDialog(const char* caption) {
        struct Search {
            DWORD processId;
            const char* caption;
            HWND found;
        } search = {GetProcessId(process), caption, nullptr};
        // Up to 600 polls of 100 ms; null after that means no match appeared.
        for (DWORD waited = 0; waited < kWaitMs && !search.found; waited += 100) {
            Sleep(100);
            EnumWindows(
                [](HWND window, LPARAM data) -> BOOL {
                    // EnumWindows takes a plain function pointer, so the lambda captures nothing
                    // and gets its state through the LPARAM. Returning FALSE stops at the first
                    // match.
                    auto& search = *reinterpret_cast<Search*>(data);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    char text[128] = {};
                    GetWindowTextA(window, text, sizeof text);
                    if (owner != search.processId || !IsWindowVisible(window) ||
                        std::string(text) != search.caption)
                        return TRUE;
                    search.found = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
        }
        return search.found;
    }

    bool waitForExit() { return WaitForSingleObject(process, kWaitMs) == WAIT_OBJECT_0; }

    std::vector<std::pair<std::string, std::string>> saved;
    ScratchDirectory scratch;
    fs::path temp;
    // The fixture does not create this file, so its absence after a run means that no installer
    // wrote it.
    fs::path record;
    HANDLE process = nullptr;
};

TEST_F(SetupRun, DemonstrationInstallerUpdatesAPreviousInstallation) {
    fs::path previous = scratch.path() / "Programs" / "Veltrane";
    fs::create_directories(previous / "samples");
    // This README is the one file of the previous installation. Programs/Other holds a file of the
    // same name with other text and must not be taken for it.
    fs::copy_file(windowsPath(VELL_SAMPLES_README), previous / "samples" / "README.txt");
    scratch.write("Programs/Other/README.txt", "another program");

    start(windowsPath(VELL_DEMO_INSTALLER), "");
    HWND dialog = waitForDialog("Veltrane Update");
    ASSERT_NE(dialog, nullptr);
    char message[512];
    GetDlgItemTextA(dialog, IDC_MESSAGE, message, sizeof message);
    EXPECT_STREQ(message, "This program will update an existing version of Veltrane. It will "
                          "search for your installed version starting in the destination "
                          "directory specified below.");
    std::string start = (scratch.path() / "Programs").string();
    // SendMessage returns after the field has taken the text. OK is then posted, so the test is
    // not held up while setup handles it.
    SendMessageA(GetDlgItem(dialog, IDC_DIRECTORY), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(start.c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitForExit());

    std::string arguments = readFile(record);
    std::smatch parts;
    // The whole text must match. The first group is the installer's path, the second the directory
    // found, which lies below the Programs directory where the search began.
    ASSERT_TRUE(std::regex_match(arguments, parts, std::regex("\"(.*)\" -c -i \"(.*)\"")))
        << arguments;
    fs::path installer = parts[1].str();
    EXPECT_EQ(installer.filename(), "setup.exe");
    EXPECT_EQ(installer.parent_path().parent_path(), temp);
    EXPECT_EQ(parts[2].str(), previous.string());
    // The extraction directory went with setup.
    EXPECT_TRUE(fs::is_empty(temp));
}

// Here the payload has an [Install] section and no dialog needs an answer. The pattern ends at -c,
// so an added -i would fail it. The nested entry makes the last check cover subdirectories too.
TEST_F(SetupRun, InstallModeStartsTheInstallerWithoutADirectory) {
    std::string payload = buildPayload(
        {{"update.ini", 0, "[Update]\nAppName=Veltrane\nDirectory=C:\\Veltrane\n[Install]\n"},
         {"setup.exe", 0, readFile(windowsPath(VELL_STAND_IN_INSTALLER))},
         {"data\\nested\\file.txt", 0, "deep"}},
        0x5EED, 0);
    fs::path file = scratch.write("install.bin", payload);

    start(windowsPath(VELL_SETUP_EXE), file.string());
    ASSERT_TRUE(waitForExit());
    std::string arguments = readFile(record);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(arguments, parts, std::regex("\"(.*)\" -c"))) << arguments;
    EXPECT_EQ(fs::path(parts[1].str()).parent_path().parent_path(), temp);
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(SetupRun, ADamagedPayloadShowsItsErrorAndEnds) {
    std::string payload = buildPayload({{"update.ini", 0, "[Update]\nAppName=A\n"}}, 1, 0);
    // A single byte missing at the end must be enough for setup to refuse the payload before it
    // starts an installer.
    payload.resize(payload.size() - 1);
    fs::path file = scratch.write("damaged.bin", payload);

    start(windowsPath(VELL_SETUP_EXE), file.string());
    HWND box = waitForDialog("Error");
    ASSERT_NE(box, nullptr);
    char text[256];
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "The updater file has been corrupted.");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitForExit());
    EXPECT_FALSE(fs::exists(record));
    EXPECT_TRUE(fs::is_empty(temp));
}

} // namespace
