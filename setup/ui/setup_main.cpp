#include "setup/ui/update_dialog.h"

#include <windows.h>

#include <string>

namespace {

// The command line names the file that carries the payload; without one,
// it is this program's own file.
std::string dataFileOf(const char* commandLine) {
    std::string path = commandLine ? commandLine : "";
    std::size_t first = path.find_first_not_of(" \t");
    std::size_t last = path.find_last_not_of(" \t");
    path = first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    if (!path.empty())
        return path;
    char own[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, own, sizeof own);
    return std::string(own, length < sizeof own ? length : 0);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showState) {
    return setupWinMain(instance, dataFileOf(commandLine), showState);
}
