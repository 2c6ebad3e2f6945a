#pragma once
// Conversions between an item's level and its cost, and the searches for a
// level the item's check accepts. The searches are bounded by the sheet's
// maximum-attempts setting (0: each search's own default).

#include <string>

struct CharacterSheet;
struct ExprSymbol;
struct ItemRecord;

// The active cost formula's result for the level. 1 with cost set; 0 without
// a formula, or after "Can't parse formula!".
int costForLevel(CharacterSheet& sheet, ItemRecord& item, int level, double& cost);

// A level at which the active cost formula gives the item's stored cost and
// which its check accepts, as number text. 1 when found (or when the formula
// does not depend on the level); 0 after a message.
int costToLevel(ItemRecord& item, std::string& levelText);

// The first of value + step, value + 2 * step, ... that the item's check
// accepts; value + step when none is found or the check fails.
int stepToAcceptedValue(CharacterSheet& sheet, ItemRecord& item, int value, int step);

// The accepted level nearest to the base level, upward first. 1 with level
// set (and the item marked level-settled); 0 with level the base.
int findNearestAcceptedLevel(CharacterSheet& sheet, ItemRecord& item, int& level);

// Moves a checked item to its nearest accepted level; 1 when one was found
// or the item has no check.
int recheckItem(ExprSymbol* costVariable, ItemRecord& item);
// Sets the level without the cost callback answering the change.
void moveItemToLevel(ExprSymbol* costVariable, ItemRecord& item, int level);
