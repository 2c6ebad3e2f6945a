#pragma once
// What whole-sheet reading answers for the libraries below it: character
// sheets read as data sheets, and the getfilevalue built-in of formulas.
// Installed before any formula or data sheet is read.

void installSheetFileSeams();
