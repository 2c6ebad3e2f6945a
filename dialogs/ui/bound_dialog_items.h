#pragma once
// Controls that follow their variable: the change callbacks of formula,
// edit-variable and display-bitmap items.

struct ExprSymbol;

// Puts the variable's new shown text into the item's control.
void refreshBoundDlgItem(ExprSymbol* variable, void* item);
// Has the item's control draw its picture again.
void invalidateBoundDlgItem(ExprSymbol* variable, void* item);
