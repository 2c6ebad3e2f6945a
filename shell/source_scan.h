#pragma once
// What the program reads from the source directory at start-up, and reads
// again after Unload All Data Sheets.

// The selection-rule files, the script menus, the game-system preferences,
// then the data sheets of the start-up list.
void scanSourceDirectory();

// Unload All Data Sheets: every game system is emptied and the file
// catalogue dropped; then the source directory is read as at start-up.
void unloadAllDataSheetsAndRescan();
