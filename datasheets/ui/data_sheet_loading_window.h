#pragma once
// The window that shows a data sheet's title, copyright and logo while it
// loads, installed as the data-sheet reader's view at start-up.

void installDataSheetLoadingWindow();
