#pragma once
// Reading the preferences at start-up.

// Decides where the settings live, reads the start-up preferences and makes
// them take effect, and gives the frame's saved position (CW_USEDEFAULT for
// each value when none is saved).
void readPreferences(int& x, int& y, int& width, int& height);
