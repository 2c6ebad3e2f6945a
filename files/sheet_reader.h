#pragma once
// Reading and writing whole character sheets and templates: the game system,
// the data sheets a sheet uses, its compiled definitions and bound items, the
// program-wide register of loaded sheets, and the sheet's own script.
//
// The caller opens the file and points sheet.file.file at it (and closes it
// afterwards); sheet.title names the file in messages.

#include "files/sheet_format.h"

#include <cstdint>

// readCharacterSheet with data-sheet serial 0 and data-sheet loading on.
int readCharacterSheetFile(CharacterSheet& sheet);

// Reads the open file into the sheet; 1 success, 0 failure after a message.
// The serial goes to every item and option read (0 for a sheet). After a
// failure the records read stay in the sheet, unbound from any symbol table.
int readCharacterSheet(CharacterSheet& sheet, int32_t dataSheetSerial, bool loadDataSheets);

// The sheet registered under the load serial, or none.
CharacterSheet* findLoadedSheet(int32_t serial);
void unregisterLoadedSheet(CharacterSheet& sheet);

// Writes the sheet to its open file (a template always in the text form).
// 0, or the token layer's status after a message.
int writeCharacterSheet(CharacterSheet& sheet);

// Loads and runs the sheet's script from the source directory; the script's
// result, 1 when the sheet has none, 0 after a message.
int loadCharacterSheetScript(CharacterSheet& sheet);

// Frees the texts read outside lists and dialogs (data-sheet title,
// copyright, total-cost formula, description, script, shortcuts, rule set,
// associated files, used data sheets).
void freeCharacterSheetFields(CharacterSheet& sheet);
// Frees a record used to read a data sheet: its lists and dialogs, its
// fields, its defines and its symbol table, in that order.
void freeCharacterSheetData(CharacterSheet& sheet);
// Deletes the symbols of the list's items, its variable and its change
// expression from the sheet's table, then frees its items and texts.
void freeListContents(CharacterSheet& sheet, SheetListRecord& list);

// Unbinds every item, list, dialog item and define from the sheet's symbol
// tables and destroys the tables: whatever is bound goes before the table.
void releaseSheetSymbols(CharacterSheet& sheet);
