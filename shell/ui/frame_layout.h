#pragma once
// How the frame's client area is shared: button bars stacked at the top, the
// status bar along the bottom, the MDI client in the rest.

#include <windows.h>

void layoutFrame(int clientWidth, int clientHeight);

// The frame's main button bar, or null after a message.
HWND createMainButtonBar(HWND frame);

// Creates or destroys the main bar and the status bar to match their
// preferences, and lays the frame out again.
void applyBarPreferences();

// The bars of the dialog editor and the print-template designer: each
// window that shows them asks with true and lets go with false.
void showDialogEditorButtonBar(bool on);
void showPrintTemplateButtonBar(bool on);

// The menu of the frame's background: which bars are shown.
void showBackgroundContextMenu(int screenX, int screenY);
