#pragma once
// The small window shown over a new sheet while a character is converted
// into it or generated: its Cancel (or Esc) stops the run before its next
// statement. One at a time; it goes with the object that showed it.

#include <windows.h>

class ConversionProgressWindow {
  public:
    // templateName: "ConversionProgress" or "GenerationProgress".
    ConversionProgressWindow(HWND owner, const char* templateName);
    ~ConversionProgressWindow();
    ConversionProgressWindow(const ConversionProgressWindow&) = delete;
    ConversionProgressWindow& operator=(const ConversionProgressWindow&) = delete;

  private:
    bool shown_ = false;
};

// The window, or null.
HWND conversionProgressWindow();
// Handles the messages waiting for the window, so that Cancel works while
// the script runs on.
void pumpConversionProgress();
