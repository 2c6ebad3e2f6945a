#pragma once
// The picture library's file browser: the open dialog in the library
// directory with a preview of the selected file and a button that changes
// the library directory.

#include <windows.h>

#include <string>

class PicturePreview;

// 1 with the chosen file's path; 0 when cancelled, error then holding the
// dialog's error code (0 when the user cancelled).
int askLibraryPictureFile(HWND owner, const std::string& directory, std::string& path,
                          DWORD& error);

// The preview of the browser while it is open, else null.
PicturePreview* libraryBrowsePreview();
