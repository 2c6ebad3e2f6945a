#pragma once
// The step that turns a level or cost typed into an entry dialog into the
// item's state, and takes it back when the item's check, the cost search or
// the list's check refuses it.

#include <string>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

enum class EntryField { level, cost };

struct ItemEntryInput {
    std::string levelText; // the level field; empty counts as "0"
    std::string costText;  // the cost field
    EntryField focus = EntryField::level;
    std::string previousLevelText; // the level applied before
};

struct ItemEntryResult {
    bool changed = false;  // the item's value or cost moved
    std::string levelText; // taken: the level applied; refused: the previous one
};

// A typed level goes through the item's check (setItemValue); a typed cost
// sets the cost and, with an active cost formula, the level that gives it.
// Either then faces the list's check when the "CheckReq" preference is on.
// 1 when taken; 0 when refused, the item then back at its previous level and
// cost.
int applyItemEntry(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                   const ItemEntryInput& input, ItemEntryResult& result);
