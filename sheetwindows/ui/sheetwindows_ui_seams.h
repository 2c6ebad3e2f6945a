#pragma once
// What the sheet windows answer for the portable dialog code: the windows
// that the scripts of dialog items are posted to, and what the item list
// boxes of dialogs do with the right button and with drags.

void installSheetWindowsUiSeams();
