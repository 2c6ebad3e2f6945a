#pragma once
// A plain text file (or a new, untitled text) in a text window: lines do not
// wrap, Save writes the file safely, closing a changed text asks first.

#include <windows.h>

#include <string>

constexpr const char* kTextFileWindowClass = "LumTextFileClass";

bool registerTextFileWindowClass(HINSTANCE instance);

// Opens the file's text in a new window; the window, or null after a message.
HWND openTextFileWindow(const std::string& path, const std::string& title);

// A new, untitled text window named title.
HWND newTextFileWindow(const std::string& title);
