#pragma once
// Loading data sheet files into the registry of loaded data sheets: one
// file, the start-up list of the settings, Reload All and Unload All.

#include <string>
#include <string_view>
#include <vector>

// Reads the data sheet at the path, with the data sheets it names, and
// registers it in its game system; when the registering fails, what the read
// merged is taken out again. False after a message.
bool readDataSheetIntoRegistry(const std::string& path, const std::string& fileName);

// Whether a read of that data sheet is under way. Data sheets that name each
// other take one whose read is under way as loaded.
bool isDataSheetBeingRead(std::string_view fileName);

// Loads the file, replacing a data sheet of the same file name loaded
// before. False after a message.
bool loadDataSheetFile(const std::string& path, const std::string& fileName);

// The file names of every loaded data sheet, game system by game system, in
// list order.
std::vector<std::string> loadedDataSheetNames();

// The start-up list: the values "datasheet0", "datasheet1", ... of the
// settings section "Data Sheets" up to the first empty one.
std::vector<std::string> readStartupDataSheetList();

// Writes the names as the start-up list and an empty value after them, which
// ends the list for the reader.
void writeStartupDataSheetList(const std::vector<std::string>& names);

// Loads the data sheets of the start-up list from the source directory. A
// failing load does not stop the list.
void preloadDataSheets();

// Unloads every loaded data sheet and loads them again from the source
// directory, in their order; the game systems' symbol tables start anew. A
// data sheet that no longer loads stays unloaded.
void reloadAllDataSheets();

// Unloads every data sheet and empties every game system of all it holds
// (symbol table, categories, definitions, selection rules), as a new record
// is. The records stay: open sheets point at theirs.
void unloadAllDataSheets();
