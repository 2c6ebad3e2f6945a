#pragma once
// Printing character sheets: through their print templates (Print, Ctrl+P,
// and the command line's /p) or through their filters, one sheet to a job
// or several sheets into one printed document.

#include <windows.h>

#include <string>

struct CharacterSheet;
class PrintJob;
struct TemplatePrint;

// What one print shares with the prints around it.
struct SharedPrint {
    // The job several sheets print into: the first print sets it up (the
    // print dialog) and starts its document; the owner ends it. None: a job
    // of the print's own.
    PrintJob* job = nullptr;
    // The print template or filter to use; empty: the sheet's own, or the
    // one the user chooses.
    std::string name;
    // The print template that printed, for the sheets that follow.
    std::string usedTemplate;
};

// Prints the sheet for the command; 1 printed, 0 not (after a message, or
// quietly when the user cancelled).
int runPrintCommand(HWND window, CharacterSheet& sheet, int command, SharedPrint* shared = nullptr);

// The sheet's details follow its template's pages when it has some and the
// template does not keep them off.
bool detailsFollowTemplate(const CharacterSheet& sheet, const TemplatePrint& print);

// Prints the sheet through a template already opened for it; as
// runPrintCommand.
int printThroughTemplate(HWND window, CharacterSheet& sheet, TemplatePrint& print,
                         SharedPrint* shared = nullptr);
