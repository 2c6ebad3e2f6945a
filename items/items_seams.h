#pragma once
// What the item actions answer for the libraries below them: the built-in
// functions of formulas over items, lists and options, and the automatic
// items of an item that joins a list. Installed before any formula is read.

void installItemsSeams();
