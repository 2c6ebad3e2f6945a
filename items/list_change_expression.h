#pragma once
// A list's change expression: an optional variable name and "=", then an
// expression. It becomes a variable of the sheet, so that a footer showing
// its value follows whatever the expression reads (the list's total
// variable, its items' variables).

struct CharacterSheet;
struct ExprSymbol;
struct SheetListRecord;

// Change callback of a list's change variable: the footer of the list's
// window, which may show the expression's value, is drawn again.
void refreshListFooter(ExprSymbol* variable, void* list);

// (Re)defines the list's change variable: the old one goes first. The text
// before the first "=" names it; without "=", a free name made from the
// list's variable name does, and the whole text is the expression. An
// expression that does not compile is reported and leaves the list without
// a change variable; the result is 1 either way.
int bindListChangeExpression(CharacterSheet& sheet, SheetListRecord& list);
