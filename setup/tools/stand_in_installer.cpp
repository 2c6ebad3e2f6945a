// Takes the place of the real installer in the demonstration payload: it
// records the command line setup started it with, in the file named by
// VELL_SETUP_RECORD, or shows it.

#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::string commandLine = GetCommandLineA();
    char record[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VELL_SETUP_RECORD", record, sizeof record);
    if (length == 0 || length >= sizeof record) {
        std::string text = "The installer was started with:\r\n" + commandLine;
        MessageBoxA(nullptr, text.c_str(), "Installer", MB_OK);
        return 0;
    }
    std::FILE* file = std::fopen(record, "wb");
    if (!file)
        return 1;
    std::fputs(commandLine.c_str(), file);
    return std::fclose(file) == 0 ? 0 : 1;
}
