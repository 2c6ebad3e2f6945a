// A DDE client for the server test: connects to application "Tessarin",
// topic "System", sends its command line as one execute string and ends with
// 0 when the server acknowledged it, 1 when it refused it, 2 when no server
// answered and 3 when the answer did not come in time.

#include <windows.h>

#include <dde.h>

namespace {

// Long enough for a print the server finishes before it answers.
constexpr DWORD kTimeoutMs = 60000;

HWND server = nullptr;
bool answered = false;
bool accepted = false;

LRESULT CALLBACK clientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DDE_ACK:
        if (!server) {
            // The server deletes the atoms of its answer itself.
            server = reinterpret_cast<HWND>(wParam);
            return 0;
        }
        UINT_PTR status = 0;
        UINT_PTR commands = 0;
        UnpackDDElParam(WM_DDE_ACK, lParam, &status, &commands);
        FreeDDElParam(WM_DDE_ACK, lParam);
        GlobalFree(reinterpret_cast<HGLOBAL>(commands));
        accepted = (status & 0x8000) != 0;
        answered = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool waitFor(const bool& flag) {
    const DWORD start = GetTickCount();
    MSG message;
    while (!flag) {
        if (GetTickCount() - start > kTimeoutMs)
            return false;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else {
            Sleep(10);
        }
    }
    return true;
}

} // namespace

int main() {
    const char* commandLine = GetCommandLineA();
    // The execute string is everything after the program's own name.
    const char* text = commandLine;
    if (*text == '"') {
        text = strchr(text + 1, '"');
        text = text ? text + 1 : commandLine + lstrlenA(commandLine);
    } else {
        while (*text && *text != ' ')
            ++text;
    }
    while (*text == ' ')
        ++text;

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = clientProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VellDdeClient";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "VellDdeClient", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);

    ATOM application = GlobalAddAtomA("Tessarin");
    ATOM topic = GlobalAddAtomA("System");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(window),
                        MAKELPARAM(application, topic), SMTO_ABORTIFHUNG, kTimeoutMs, &ignored);
    GlobalDeleteAtom(application);
    GlobalDeleteAtom(topic);
    if (!server)
        return 2;

    const int length = lstrlenA(text);
    HGLOBAL commands = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + 1);
    lstrcpyA(static_cast<char*>(GlobalLock(commands)), text);
    GlobalUnlock(commands);
    PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(window),
                 reinterpret_cast<LPARAM>(commands));
    const bool inTime = waitFor(answered);
    PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
    DestroyWindow(window);
    if (!inTime)
        return 3;
    return accepted ? 0 : 1;
}
