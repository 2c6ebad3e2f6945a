#pragma once
// What the filters answer for the libraries below them: the built-in
// variables that "@" names in formulas read.

void installFiltersSeams();
