#pragma once
// The control that shows a picture item of a sheet dialog.

#include <windows.h>

// Registers the picture control's window class; false on failure.
bool registerPictureControlClass(HINSTANCE instance);
