// The program as a DDE server, driven by the test's own DDE client: both run
// as processes of their own, as the shell and another program would.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr DWORD kStartTimeoutMs = 60000;
constexpr DWORD kClientTimeoutMs = 60000;

std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The source directory the program reads at start-up: the samples, where
// the sheet's data sheets are.
void useSamplesAsSourceDirectory() {
    const std::string samples = windowsPath(VELL_SAMPLES_DIR);
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER,
                      "Software\\Quorvane Software\\Tessarin\\zentor\\Source Directory",
                      &key) == ERROR_SUCCESS) {
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(samples.c_str()),
                       static_cast<DWORD>(samples.size() + 1));
        RegCloseKey(key);
    }
}

PROCESS_INFORMATION startProcess(const std::string& program, const std::string& arguments) {
    std::string commandLine = "\"" + windowsPath(program) + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return {};
    CloseHandle(process.hThread);
    return process;
}

// The client's exit code: 0 acknowledged, 1 refused, 2 no server, 3 late.
DWORD sendCommands(const std::string& commands) {
    PROCESS_INFORMATION client = startProcess(VELL_DDE_CLIENT, commands);
    if (!client.hProcess)
        return 100;
    DWORD code = 101;
    if (WaitForSingleObject(client.hProcess, kClientTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(client.hProcess, &code);
    CloseHandle(client.hProcess);
    return code;
}

HWND findFrame(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND frame;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& found = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char className[64] = {};
            GetClassNameA(window, className, sizeof className);
            if (owner == found.processId && lstrcmpiA(className, "zentor") == 0) {
                found.frame = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.frame;
}

// Whether some document window of the frame has the title.
bool hasDocumentTitled(HWND frame, const char* title) {
    struct Search {
        const char* title;
        bool found;
    } search{title, false};
    EnumChildWindows(
        frame,
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& found = *reinterpret_cast<Search*>(parameter);
            char text[256] = {};
            GetWindowTextA(window, text, sizeof text);
            if (lstrcmpiA(text, found.title) == 0)
                found.found = true;
            return !found.found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

template <typename Condition>
bool waitUntil(Condition condition, DWORD timeoutMs) {
    for (DWORD start = GetTickCount(); !condition(); Sleep(100))
        if (GetTickCount() - start > timeoutMs)
            return false;
    return true;
}

TEST(DdeServer, ClientOpensClosesAndEndsTheProgram) {
    useSamplesAsSourceDirectory();
    PROCESS_INFORMATION program = startProcess(VELL_EXE, "");
    ASSERT_TRUE(program.hProcess);
    HWND frame = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (frame = findFrame(program.dwProcessId)) != nullptr; },
                          kStartTimeoutMs));

    const std::string sheet = windowsPath(std::string(VELL_SAMPLES_DIR) + "/tamsin.chr");
    EXPECT_EQ(sendCommands("[FileOpen(\"" + sheet + "\")][FilePrint]"), 0u);
    EXPECT_TRUE(waitUntil([&] { return hasDocumentTitled(frame, "tamsin.chr"); }, 10000));

    // Unknown commands are passed over; a second argument is refused.
    EXPECT_EQ(sendCommands("[Frobnicate(1,2)]"), 0u);
    EXPECT_EQ(sendCommands("[FileOpen(a.chr,b.chr)]"), 1u);

    EXPECT_EQ(sendCommands("[FileClose]"), 0u);
    EXPECT_TRUE(waitUntil([&] { return !hasDocumentTitled(frame, "tamsin.chr"); }, 10000));

    EXPECT_EQ(sendCommands("[FileExit]"), 0u);
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(program.hProcess);
}

} // namespace
