/*
 * Passes the Windows entry point's arguments to runProgram and returns its result.
 */
#include "shell/ui/startup.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showState) {
    return runProgram(instance, commandLine, showState);
}
