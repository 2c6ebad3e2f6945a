#pragma once
// Add 1 and Subtract 1 on a list line: a sublist whose cost is typed in steps
// its cost, an item its level, each to the nearest value its checks accept.
// A step taken is one undoable change of the sheet.

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// Steps the line's record by step (negative: down); an item's new level that
// the list's check refuses is kept only when the user says so (never with
// "DisallowIfNotSatisfied"). A step taken replaces the item's level text, is
// recorded in the sheet's undo history and marks the sheet
// modified. 1 when the step was taken; the line is redrawn.
int stepListLine(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& record, int step);
