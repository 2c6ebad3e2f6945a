#pragma once
// Moves and stretches a dialog's controls when the user resizes it, driven by
// a zero-terminated list of words: control id in the low 16 bits, anchor
// flags (kLayoutGrowWidth and the rest) in the high bits.

#include "core/dialog_layout_rules.h"

#include <windows.h>

#include <vector>

class DialogLayout {
  public:
    // The dialog's present size becomes the minimum and the current size.
    DialogLayout(HWND dialog, const unsigned* layoutWords);

    void setResizable(bool resizable, int minimumWidth, int minimumHeight);

    // WM_SIZE and WM_GETMINMAXINFO of the dialog; TRUE when it handled WM_SIZE.
    BOOL handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    struct Anchor {
        int id;
        unsigned flags;
        HWND control;
    };

    void moveControls(int dw, int dh);

    bool resizable_ = true;
    HWND dialog_;
    int minimumWidth_ = 0;
    int minimumHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<Anchor> anchors_;
};
