#pragma once
// What the sheet windows answer for the portable dialog code: the windows
// that the scripts of dialog items are posted to.

void installSheetWindowsUiSeams();
