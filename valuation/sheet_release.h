#pragma once
// Freeing what a sheet read: texts, lists, dialogs and definitions, each
// unbound from the sheet's symbol tables before the tables go.

struct CharacterSheet;
struct SheetListRecord;

// Frees the texts read outside lists and dialogs (data-sheet title,
// copyright, total-cost formula, description, script, shortcuts, rule set,
// associated files, used data sheets).
void freeCharacterSheetFields(CharacterSheet& sheet);
// Frees a sheet or a record used to read a data sheet: its symbol tables as
// a whole (everything bound to them unbound first), then its lists, dialogs,
// fields and defines.
void freeCharacterSheetData(CharacterSheet& sheet);
// Deletes the symbols of the list's items, its variable and its change
// expression from the sheet's table, then frees its items and texts.
void freeListContents(CharacterSheet& sheet, SheetListRecord& list);

// Unbinds every item, list, dialog item and define from the sheet's symbol
// tables and destroys the tables: whatever is bound goes before the table.
void releaseSheetSymbols(CharacterSheet& sheet);
