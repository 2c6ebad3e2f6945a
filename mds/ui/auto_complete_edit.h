#pragma once
// An edit field that completes typed text from a list box's entries and
// walks the list with Up and Down. The edit window owns it.

#include "core/ui/subclassed_window.h"

#include <windows.h>

#include <string>
#include <vector>

class AutoCompleteEdit : public SubclassedWindow {
  public:
    AutoCompleteEdit(HWND edit, HWND list) : SubclassedWindow(edit), list_(list) {}

    // Completes the text from the list: its dialog calls this on every change
    // of the text. After Backspace or Delete the next change is left alone.
    void complete();
    // Sets the whole text, or replaces the selected part, without completing.
    void setText(const std::string& text);
    void replaceSelection(const std::string& text);

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void moveListSelection(int step);

    HWND list_;
    bool suppressCompletion_ = false;
};

// The texts of a list box's entries, top to bottom.
std::vector<std::string> listBoxTexts(HWND listBox);
