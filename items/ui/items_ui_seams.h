#pragma once
// What the item windows answer for the libraries below them: the item
// chooser of option values, and the system clipboard.

void installItemsUiSeams();
