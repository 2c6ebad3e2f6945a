#pragma once
// The built-ins of formulas that need the records of a sheet or its game
// system: getglobal, setglobal and dialogfieldvalue; and the file built-ins
// fileexists and listdirectory, confined to the folders of the sheet.
// Start-up installs them before any formula is read.

void installSheetBuiltins();
