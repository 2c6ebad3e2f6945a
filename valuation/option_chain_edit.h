#pragma once
// Changing an item's option chain the way the item editors do: adding a copy
// of a master option, deleting an option, and writing back an edited one,
// each carried through to the item's adjustments, cost and distributed
// values at once.

struct CharacterSheet;
struct ItemRecord;
struct OptionEditBuffer;
struct OptionRecord;

// The option at the index of the item's chain, or null.
OptionRecord* optionAt(ItemRecord& item, int index);
int optionCount(const ItemRecord& item);

// Inserts a copy of the master option at the position (clamped to the
// chain); a distributed option takes the item's level or truncated cost, or
// "0" when the item already has one of its kind. added gets the copy. 1, or
// 0 after a message (a failed formula update leaves the copy in place).
int insertOptionCopy(CharacterSheet* sheet, ItemRecord& item, const OptionRecord& master,
                     int position, OptionRecord** added);

// Unlinks and frees the option at the index; the item's other distributed
// options of its kind again add up to the level or cost. 1, or 0 after a
// message.
int removeOptionAt(CharacterSheet* sheet, ItemRecord& item, int index);

struct OptionEditChanges {
    bool modified = false;
    bool nameChanged = false;
    bool expressionChanged = false;
    bool valueChanged = false;
    // The item's adjustments are off until reapplyItemAdjustments.
    bool adjustmentsRemoved = false;
};

// Writes the edited buffer back into the option at the index: the secondary
// texts always (an empty one clears its field), the flags, name, expression
// and value, with the cost and distributed values updated, when any of them
// changed. 1, or 0 after a message.
int applyOptionEdit(CharacterSheet* sheet, ItemRecord& item, int index,
                    const OptionEditBuffer& edited, OptionEditChanges& changes);

void reapplyItemAdjustments(ItemRecord& item);
