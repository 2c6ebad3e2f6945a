#pragma once
// Opening a file of a foreign character format: the converter program its
// ".csx" description names runs hidden, and the sheet it writes is carried
// into a new sheet window named after the foreign file.

#include <windows.h>

#include <string>

struct ConversionEntry;

// 1 when the converted sheet is open, 0 after a message.
int runExternalConversion(HWND owner, const std::string& path, const ConversionEntry& entry);
