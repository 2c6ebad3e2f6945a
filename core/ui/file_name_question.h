#pragma once
// One file name asked for with the open or save dialog (file_dialogs.h) the
// way most commands ask it: the filter's first type chosen, the offered name
// in the name field, and the chosen name handed back with its file part.

#include <windows.h>

#include <commdlg.h>

#include <string>

struct FileNameQuestion {
    HWND owner = nullptr;
    const char* filter = nullptr; // pairs of description and pattern, each ended by a zero byte
    const char* caption = nullptr;
    const char* defaultExtension = nullptr;
    const char* initialDirectory = nullptr; // null: the dialog's own choice
    DWORD flags = 0;                        // OFN_ flags; file_dialogs.h adds its own
};

struct FileNameAnswer {
    bool chosen = false;
    std::string path;
    std::string title;   // the file part, as the dialog gives it
    WORD fileOffset = 0; // where the file part starts in path
    DWORD error = 0;     // the common-dialog error code when the dialog failed; 0 after Cancel
};

// The offered name is cut to what a MAX_PATH buffer holds.
FileNameAnswer askFileNameToOpen(const FileNameQuestion& question, const std::string& offered = {});
FileNameAnswer askFileNameToSave(const FileNameQuestion& question, const std::string& offered = {});
