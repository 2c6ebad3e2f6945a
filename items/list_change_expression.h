#pragma once
// A list's change expression, "name=formula": name becomes a variable of the
// sheet whose formula reads the list's total where it says "x", so that every
// change to the list's items re-evaluates it.

struct CharacterSheet;
struct SheetListRecord;

// Defines the list's change variable. 1 when bound or when there is nothing
// to bind (no expression, or no total variable for it to follow); 0, reported,
// when the expression is not "name=formula" or its formula does not compile.
int bindListChangeExpression(CharacterSheet& sheet, SheetListRecord& list);
