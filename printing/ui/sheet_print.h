#pragma once
// Printing a character sheet into a print job of its own: through its print
// template (Print, Ctrl+P, and the command line's /p) or through its filter.

#include <windows.h>

struct CharacterSheet;
struct TemplatePrint;

// Prints the sheet for the command; 1 printed, 0 not (after a message, or
// quietly when the user cancelled).
int runPrintCommand(HWND window, CharacterSheet& sheet, int command);

// Prints the sheet through a template already opened for it; as
// runPrintCommand.
int printThroughTemplate(HWND window, CharacterSheet& sheet, TemplatePrint& print);
