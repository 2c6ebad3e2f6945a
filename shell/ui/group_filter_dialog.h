#pragma once
// Filtering and printing many character sheets: the "MultipleFilter" dialog
// of Utilities | Filter Character Sheets, and the "MultiplePrint" dialog
// through which a group window filters, copies or saves its sheets.

#include <windows.h>

#include <string>
#include <vector>

// The output modes, numbered as the dialog's radio buttons.
enum GroupOutputMode : int {
    kGroupSingleFile = 200,
    kGroupMultipleFiles = 201,
    kGroupPrintTemplate = 202,
    kGroupPrintFilter = 203,
    kGroupClipboard = 204,
};

struct GroupFilterSetup {
    int mode = kGroupSingleFile;
    // Preset files (MultiplePrint); none for MultipleFilter.
    std::vector<std::string> files;
    bool preview = false;
    // The filter (or print template) offered first; empty for the remembered one.
    std::string filterName;
    // MultiplePrint: the group's title, which names what it prints.
    std::string groupTitle;
    // MultiplePrint: where the Save As dialog opens and what it proposes.
    int saveFilterIndex = 1;
    std::string initialFolder;
    std::string defaultOutputName;
};

// Utilities | Filter Character Sheets (the filter name: the command's
// argument, if any).
INT_PTR runMultipleFilterDialog(HWND owner, const std::string& presetFilter);

// The group window's dialog in the given mode, over the group's files.
INT_PTR runMultiplePrintDialog(HWND owner, const GroupFilterSetup& setup);

// Saving a group through a filter (mode 200 of MultiplePrint).
INT_PTR runGroupSaveDialog(HWND owner, const std::vector<std::string>& files,
                           const std::string& filterName, int saveFilterIndex,
                           const std::string& initialFolder, const std::string& defaultOutputName);
