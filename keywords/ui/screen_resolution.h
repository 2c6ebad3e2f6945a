#pragma once
// Reads the screen's pixels per inch once at start-up, for the rescaling of
// coordinates stored in keyword files.

void loadScreenPixelsPerInch();
