#pragma once
// The print template a character sheet prints through: read from the source
// directory, with the macros of its include file ready for its text boxes.

#include "printing/print_template.h"

#include <memory>
#include <string>

struct CharacterSheet;
struct MacroProcessor;

// The template of that name; without one, the template the user chooses
// when the "AskForFilters" preference is on, else the sheet's own print
// template (asked for first when the sheet names none). None after a
// message or when the user cancelled. The document name, when asked for,
// receives the file name that names the job's form settings.
std::unique_ptr<PrintTemplate> openPrintTemplateForSheet(CharacterSheet& sheet,
                                                         const std::string* name,
                                                         std::string* documentName);

// Starts the macros afresh and reads the template's include file (from the
// source directory) through them, so that its definitions apply to the text
// of the template's text boxes. A missing file is reported; printing goes on.
void loadTemplateInclude(const PrintTemplate& printTemplate, MacroProcessor& macros);
