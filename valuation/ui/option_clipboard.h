#pragma once
// Options on the clipboard ("VornOptFormat"): the chain stays in the
// program, and the clipboard only announces it (delayed rendering). Pasting
// takes the held chain while the program owns the format.

#include <windows.h>

#include <memory>

struct OptionRecord;

UINT optionClipboardFormat();

// Holds the chain and puts the format on the clipboard for the program's
// frame (else the owner). false when the clipboard cannot be taken.
bool putOptionsOnClipboard(HWND owner, std::unique_ptr<OptionRecord> chain);

// Whether pasting options is possible now.
bool optionsOnClipboard();

// The held chain, or null when the clipboard holds no options of the program.
const OptionRecord* clipboardOptions();
