#pragma once
// What the sheet windows answer for the portable code: the windows that the
// scripts of dialog items are posted to, and the windows scripts ask for.

void installSheetWindowsUiSeams();
