#pragma once
// A sheet file set shown in a list box: each line the file name, its item
// data the set's copy of the full path.

#include "files/sheet_file_set.h"

#include <windows.h>

// Shows the set in the list box (detaching any earlier one) and empties its
// game system. The set's detachLines empties the list box again.
void attachSheetFileList(SheetFileSet& set, HWND listBox);

// The multi-selection Open dialog for sheets and character list files; each
// chosen sheet is added to the set, each list file read into it (relative
// to the chosen folder). helpContext 0 keeps the Help button's context.
void addSheetFilesFromDialog(SheetFileSet& set, HWND owner, const char* title, DWORD helpContext,
                             bool associatedFiles);
