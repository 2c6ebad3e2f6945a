#pragma once
// Whole lines on the clipboard: Copy with nothing selected takes the caret's
// line, and pasting such a line puts it below the caret's line rather than
// into it. The line goes as plain text and, beside it, under the private
// format "VornLineMode" that marks it as a whole line. The text window
// also pastes plain text alone, never the formatted kinds.

#include <windows.h>

// The private format's id.
UINT lineModeFormat();

// Puts the caret's line, with a line break, on the clipboard in both
// formats; false after a message.
bool copyCaretLine(HWND control);

// When the clipboard holds a whole line: inserts it (undoably) as the line
// after the caret's (after the last line when the caret is on it) and puts
// the caret in it at the caret's column, and is true. False, with nothing
// done, when the clipboard holds no whole line.
bool pasteWholeLine(HWND control);

// The clipboard's plain text replaces the selection (undoably), and is true;
// false after a message when the clipboard holds no text or it cannot be
// read.
bool pastePlainText(HWND control);
