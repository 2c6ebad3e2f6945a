#pragma once
// What the scripts answer for the libraries below them: the configparam
// built-ins of formulas, and the scripts of items, run when an item is
// entered or added as an automatic item. Installed before any formula is
// read.

void installScriptsSeams();
