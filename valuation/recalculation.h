#pragma once
// Re-evaluates the items of a sheet against the current formulas: values,
// costs and totals, with no prompts.

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// Every list, the lists of the sheet's dialogs after the sheet's own.
void recalculateSheet(CharacterSheet& sheet);
// Every top-level record, then the list's total.
void recalculateList(CharacterSheet& sheet, SheetListRecord& list);
// A sublist goes to recalculateSublist.
void recalculateItem(ItemRecord& item);
// The children first, depth first, then the sublist's totals and level.
void recalculateSublist(ItemRecord& sublist);
