#pragma once
// The frame's answers to what document windows ask of it.

// Installs them for the program's lifetime.
void installFrameServices();
