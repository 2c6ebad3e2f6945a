#pragma once
// A character sheet's print template laid out for one device: the template
// opened and checked for the sheet, the macros of its include file, and the
// output pages built with the device's fonts.

#include "macros/macro_processor.h"
#include "printing/page_list.h"
#include "printing/print_template.h"

#include <windows.h>

#include <memory>
#include <string>

struct CharacterSheet;

struct TemplatePrint {
    std::unique_ptr<PrintTemplate> printTemplate;
    std::string documentName; // the template's file name: its form settings
    MacroProcessor macros;
    std::unique_ptr<PrintCopy> copy;

    ~TemplatePrint() { freeMacroProcessor(macros); }
    bool landscape() const { return (printTemplate->flags & kTemplateLandscape) != 0; }
    int pageCount() const { return copy ? static_cast<int>(copy->pages.size()) : 0; }
};

// The sheet's own template, or the named one, read and checked against the
// sheet; none after a message or when the user declined.
std::unique_ptr<TemplatePrint> openTemplatePrint(CharacterSheet& sheet, const std::string* name);

// A copy of a template being designed, checked against the sheet; none
// after a message or when the user declined.
std::unique_ptr<TemplatePrint> templatePrintOf(CharacterSheet& sheet,
                                               const PrintTemplate& printTemplate);

// Prepares the template for the device's resolution and builds its pages,
// measuring text on the device. False after a message.
bool layOutTemplatePrint(TemplatePrint& print, CharacterSheet& sheet, HDC dc);
