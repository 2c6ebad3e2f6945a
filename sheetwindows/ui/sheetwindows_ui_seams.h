#pragma once
// What the sheet windows answer for the portable code: the windows that the
// scripts of dialog items are posted to, what the item list boxes of dialogs
// do with the right button and with drags, and the edit a script commits.

void installSheetWindowsUiSeams();
