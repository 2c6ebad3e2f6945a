#pragma once
// What the windows do while a script runs. The script's own windows (its
// progress windows and the debugger) answer as usual; every other window
// repaints and runs its timers but takes no command, since a command could
// close the sheet the script works on: commands and keys reach their
// windows when the run ends, clicks are dropped. Esc or Ctrl+Break stops
// the script.
// A run that lasts shows the wait cursor and, in the status bar, how to
// stop it.

#include <windows.h>

class RunningScriptPump {
  public:
    // Between statements: true when the user pressed Esc or Ctrl+Break.
    bool pump();
    // The run has ended: the busy sign goes.
    void end();

  private:
    bool drain();
    void showBusySign();

    bool running_ = false;
    bool signShown_ = false;
    DWORD started_ = 0;
    DWORD lastDrain_ = 0;
};
