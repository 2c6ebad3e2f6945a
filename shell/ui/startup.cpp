#include "shell/ui/startup.h"

#include "core/resource_strings.h"
#include "resources/resource.h"
#include "shell/ui/shell_state.h"

ShellState shell;

void initShellState(HINSTANCE instance) {
    shell.instance = instance;
    char modulePath[MAX_PATH];
    DWORD length = GetModuleFileNameA(instance, modulePath, sizeof modulePath);
    if (length > 0 && length < sizeof modulePath) {
        std::string path(modulePath, length);
        shell.programDirectory = path.substr(0, path.find_last_of('\\'));
        shell.sourceDirectory = shell.programDirectory;
    }
    loadStringToString(IDS_MAIN_SECTION, shell.mainSectionName);
    loadStringToString(IDS_WINDOW_TITLE, shell.windowTitle);
    std::string helpFileName;
    if (loadStringToString(IDS_HELP_FILE, helpFileName))
        shell.helpFilePath = shell.programDirectory + '\\' + helpFileName;
}

int runMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (shell.mdiClient && TranslateMDISysAccel(shell.mdiClient, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
