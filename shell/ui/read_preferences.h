#pragma once
// Reading the preferences at start-up.

// Decides where the settings live, reads the start-up preferences and makes
// them take effect, and gives the frame's saved position (CW_USEDEFAULT for
// each value when none is saved).
void readPreferences(int& x, int& y, int& width, int& height);

// Finds the program help file that every Help button opens (locateHelpFile,
// saying so when it is nowhere); where it is not found its last candidate
// stands, for WinHelp to report.
void locateProgramHelpFile();
