#pragma once
// What the item windows answer for the libraries below them: the dialogs
// that ask the questions of automatic items, the item choosers of category
// requirements and of option values, and the system clipboard.

void installItemsUiSeams();
