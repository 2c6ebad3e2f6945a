#pragma once
// What the sheet records answer for the expression language below them: the
// built-in functions of formulas that read a sheet, its game system or its
// folders. Installed before any formula is read.

void installSheetSeams();
