#pragma once
// The three lists of the Load Data Sheet dialog and what its buttons do to
// them, to the registry of loaded data sheets and to the start-up list.
// Entries are file names; every data sheet is looked for in the source
// directory.

#include <string>
#include <vector>

// One list of the dialog with its selected line (-1: none).
struct NameList {
    std::vector<std::string> names;
    int selected = -1;

    const std::string* selectedName() const;
};

struct LoadDataSheetLists {
    NameList files;       // data-sheet files of the source directory not loaded, sorted
    NameList loaded;      // loaded data sheets, in registry order
    NameList always;      // the start-up list of the settings
    bool changed = false; // the start-up list was edited
};

// Which buttons may be pressed.
struct LoadDataSheetButtons {
    bool loadNow = false;   // and Load Always from the files
    bool unloadNow = false; // and Load Always from the loaded data sheets
    bool removeAlwaysLoaded = false;
};

// The "*.cds", "*.chr" and "*.mds" files of the directory, sorted by name
// without regard to case.
std::vector<std::string> listDataSheetFiles(const std::string& directory);

// The lists from the files found, the loaded data sheets and the start-up
// list: files already loaded (compared without case) are left out; each
// list's first entry is selected.
LoadDataSheetLists makeLoadDataSheetLists(std::vector<std::string> files,
                                          std::vector<std::string> loaded,
                                          std::vector<std::string> always);

// The lists as the dialog opens: the source directory, the registry and the
// settings.
LoadDataSheetLists openLoadDataSheetLists();

LoadDataSheetButtons loadDataSheetButtons(const LoadDataSheetLists& lists);

// Brings the lists up to the data sheets loaded now (registry order): each one
// that the files list holds moves to the loaded list, any other that the
// loaded list lacks is added to it.
void takeLoadedDataSheets(LoadDataSheetLists& lists, const std::vector<std::string>& loadedNow);

// Load Now: loads the selected file from the source directory and brings the
// lists up to date; false (after the registry's message) when it failed.
bool loadSelectedFile(LoadDataSheetLists& lists);

// Unload Now: unloads the selected loaded data sheet and puts it back among
// the files; with reload it is then loaded again. False when it was not
// loaded or did not load again.
bool unloadSelectedDataSheet(LoadDataSheetLists& lists, bool reload);

// Load Always: adds the selected name of the list (files or loaded) to the
// start-up list unless it holds it already, without regard to case.
void addToAlwaysLoaded(LoadDataSheetLists& lists, const NameList& from);

// Remove: deletes the selected entry of the start-up list.
void removeSelectedAlwaysLoaded(LoadDataSheetLists& lists);

// Close: writes the start-up list to the settings when it was edited.
void closeLoadDataSheetLists(const LoadDataSheetLists& lists);
