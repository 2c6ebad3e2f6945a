#pragma once
// The formula built-in getfilevalue: the value of a variable (or any
// expression) in another character-sheet file, through the sheet cache.

// Installs it in the built-in table; at start-up, before formulas are read.
void installFileValueBuiltin();
