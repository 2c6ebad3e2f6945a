#pragma once
// What an item editor that edits options sets while it is open: the item,
// its sheet and the current row of its option list.
// Only one item editor edits options at a time (its dialogs are modal).

struct CharacterSheet;
struct ItemRecord;

struct OptionEditContext {
    ItemRecord* item = nullptr;      // not owned
    CharacterSheet* sheet = nullptr; // not owned
    int currentRow = -1;
};

OptionEditContext& optionEditContext();
