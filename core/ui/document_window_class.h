#pragma once
// The window class of a document in an MDI child window.

#include <windows.h>

// A class whose windows are redrawn whole when resized and told of double
// clicks, with the arrow cursor and the program's icon of that resource
// number.
bool registerDocumentWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure,
                                 int iconId, HBRUSH background);
