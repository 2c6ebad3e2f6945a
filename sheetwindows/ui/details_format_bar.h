#pragma once
// The strip of font and size boxes and format buttons across the top of a
// details window. Its controls are children of the window, so their commands
// reach the window under their own ids.

#include <windows.h>

#include <richedit.h>

// Sent to the window when Enter is pressed in the font or size box; wParam:
// the box's id.
constexpr UINT kMsgFormatBoxConfirmed = 21518;

class DetailsFormatBar {
  public:
    // The controls, with the font box listing the families of the editor's
    // device.
    void create(HWND window, HWND editor);
    void destroy();
    // Places the controls within the width, a group of buttons going on to
    // a further row where the row has no room for it; the height the bar
    // takes at the top.
    int layout(int width) const;
    HWND fontBox() const { return fontBox_; }
    HWND sizeBox() const { return sizeBox_; }
    // Shows the selection's formats where they differ from those last shown.
    void show(const CHARFORMAT2A& character, const PARAFORMAT2& paragraph);
    const CHARFORMAT2A& shownCharacter() const { return shownCharacter_; }
    const PARAFORMAT2& shownParagraph() const { return shownParagraph_; }

  private:
    void press(int id, bool on) const;

    HWND window_ = nullptr;
    HWND fontBox_ = nullptr;
    HWND sizeBox_ = nullptr;
    CHARFORMAT2A shownCharacter_{};
    PARAFORMAT2 shownParagraph_{};
    bool shownOnce_ = false;
};
