#pragma once
// What the windows do while a script runs. The script's own windows (its
// progress windows and the debugger) answer as usual; every other window
// repaints and runs its timers but takes no command, since a command could
// close the sheet the script works on: commands and keys reach their
// windows when the run ends, clicks are dropped. Esc or Ctrl+Break stops
// the script. Closing the frame (its close box, Alt+F4, or a close from
// outside) asks whether to stop the script; stopped, the frame closes once
// the run has ended, asking about changed sheets as it always does.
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
    // True when the run is to stop so that the frame can close.
    bool stopToClose();

    bool running_ = false;
    bool closeAfterRun_ = false; // the user chose to stop the run and close
    bool signShown_ = false;
    DWORD started_ = 0;
    DWORD lastDrain_ = 0;
};
