#pragma once
// "Edit Font List": which of its dialog's fonts an item uses, and the
// dialog's font list itself, edited in a working copy.

#include <windows.h>

struct FontListWorkingCopy;
struct FontSpec;

// Runs the dialog on the copy; the dialog font names the default choice.
// True on OK (the copy holds the confirmed choice), false on Cancel.
bool editFontList(HWND owner, FontListWorkingCopy& copy, const FontSpec& dialogFont);
