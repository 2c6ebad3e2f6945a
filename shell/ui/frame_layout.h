#pragma once
// How the frame's client area is shared between the bars and the MDI client.

// Puts the status bar along the bottom and gives the MDI client the rest.
void layoutFrame(int clientWidth, int clientHeight);

// Creates or destroys the status bar to match its preference, and lays the
// frame out again.
void applyBarPreferences();

// The menu of the frame's background: which bars are shown.
void showBackgroundContextMenu(int screenX, int screenY);
