#pragma once
// Plain text on the clipboard, for the dialogs that copy and paste lines.

#include <windows.h>

#include <cstddef>
#include <string>

// Puts the text on the clipboard as CF_TEXT; false after "Can't open
// clipboard" when another program holds it.
bool putTextOnClipboard(HWND owner, const std::string& text);

// The clipboard's text, or false when it holds none. Reading stops after
// limit characters; more shows in a text longer than limit.
bool getClipboardText(HWND owner, std::string& text, std::size_t limit);

// Whether the clipboard holds text.
bool clipboardHasText();
