#pragma once
// What the data-sheet windows answer for the libraries below them: the window
// shown while a data sheet loads, and the dialogs that ask for the values of
// macro arguments.

void installDataSheetsUiSeams();
