#include "core/ui/message_dialog.h"
#include "shell/ui/startup.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showState) {
    MessageDialogPresenter messageDialogs;
    setMessagePresenter(&messageDialogs);
    return runProgram(instance, commandLine, showState);
}
