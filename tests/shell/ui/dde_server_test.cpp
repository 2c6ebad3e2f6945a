// The program as a DDE server, driven by the test's own DDE client: both run
// as processes of their own, as the shell and another program would.

#include "tests/printing/ui/printed_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr DWORD kStartTimeoutMs = 60000;
constexpr DWORD kClientTimeoutMs = 90000;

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

// The program's top-level window of the class and title, if it shows one.
HWND findProgramWindow(DWORD processId, const char* className, const char* title) {
    struct Search {
        DWORD processId;
        const char* className;
        const char* title;
        HWND found;
    } search{processId, className, title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char className[64] = {};
            GetClassNameA(window, className, sizeof className);
            char text[256] = {};
            GetWindowTextA(window, text, sizeof text);
            if (owner == search.processId && IsWindowVisible(window) &&
                lstrcmpiA(className, search.className) == 0 &&
                (!search.title || lstrcmpiA(text, search.title) == 0)) {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The client's exit code: 0 acknowledged, 1 refused, 2 no server, 3 late.
// With a program to watch, its print dialog is confirmed as a user would
// while the client waits for the answer, and so is the template chooser of
// that title (the program asks for the template: "Ask for Filters" is on).
DWORD sendCommands(const std::string& commands, DWORD confirmPrintOf = 0,
                   const std::string& templateChooser = {}) {
    PROCESS_INFORMATION client = startProcess(VELL_DDE_CLIENT, commands);
    if (!client.hProcess)
        return 100;
    DWORD code = 101;
    bool confirmed = false;
    for (DWORD start = GetTickCount(); GetTickCount() - start < kClientTimeoutMs;) {
        if (WaitForSingleObject(client.hProcess, 100) == WAIT_OBJECT_0) {
            GetExitCodeProcess(client.hProcess, &code);
            break;
        }
        if (confirmPrintOf && !templateChooser.empty())
            if (HWND chooser = findProgramWindow(confirmPrintOf, "#32770", templateChooser.c_str()))
                PostMessageA(chooser, WM_COMMAND, IDOK, 0);
        HWND dialog = confirmPrintOf && !confirmed
                          ? findProgramWindow(confirmPrintOf, "#32770", "Print")
                          : nullptr;
        if (dialog) {
            confirmed = true;
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
    }
    CloseHandle(client.hProcess);
    return code;
}

HWND findFrame(DWORD processId) {
    return findProgramWindow(processId, "zentor", nullptr);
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

// pdftotext keeps the layout's blanks; words are compared without them.
std::string squeezed(const std::string& text) {
    std::string result;
    for (char c : text)
        if (c != ' ' || (!result.empty() && result.back() != ' '))
            result += c;
    return result;
}

TEST(DdeServer, ClientOpensPrintsClosesAndEndsTheProgram) {
    useSamplesAsSourceDirectory();
    // A copy of the sample character beside it (where its data sheets are)
    // under a name no earlier print used, so that its PDF file is known.
    const std::string name = uniqueDocumentName("vell-dde-tamsin") + ".chr";
    const std::string copy = std::string(VELL_SAMPLES_DIR) + "/" + name;
    ASSERT_TRUE(
        CopyFileA((std::string(VELL_SAMPLES_DIR) + "/tamsin.chr").c_str(), copy.c_str(), FALSE));
    PROCESS_INFORMATION program = startProcess(VELL_EXE, "");
    ASSERT_TRUE(program.hProcess);
    HWND frame = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (frame = findFrame(program.dwProcessId)) != nullptr; },
                          kStartTimeoutMs));

    EXPECT_EQ(sendCommands("[FileOpen(\"" + windowsPath(copy) + "\")][FilePrint]",
                           program.dwProcessId, "Use Print Template for " + name),
              0u);
    EXPECT_TRUE(waitUntil([&] { return hasDocumentTitled(frame, name.c_str()); }, 10000));
    std::optional<PrintedDocument> printed = readPrintedDocument(name);
    EXPECT_TRUE(printed) << "no PDF file arrived";
    if (printed) {
        ASSERT_FALSE(printed->pages.empty());
        EXPECT_THAT(squeezed(printed->pages[0]), testing::HasSubstr("Mara Voss"));
    }

    // Unknown commands are passed over; a second argument is refused.
    EXPECT_EQ(sendCommands("[Frobnicate(1,2)]"), 0u);
    EXPECT_EQ(sendCommands("[FileOpen(a.chr,b.chr)]"), 1u);

    EXPECT_EQ(sendCommands("[FileClose]"), 0u);
    EXPECT_TRUE(waitUntil([&] { return !hasDocumentTitled(frame, name.c_str()); }, 10000));

    EXPECT_EQ(sendCommands("[FileExit]"), 0u);
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(program.hProcess);
    DeleteFileA(copy.c_str());
}

} // namespace
