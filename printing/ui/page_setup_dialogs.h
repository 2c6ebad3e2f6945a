#pragma once
// The setup dialogs of printing: the page setup of a sheet's text filter or
// a data sheet's listing, of text-file printing, and the margins of a print
// template's forms.

#include "printing/form_settings.h"
#include "printing/page_format.h"

#include <windows.h>

#include <string>

struct CharacterSheet;

// "Text Filter Page Setup" for the sheet's filter: its margins and style; the
// filter file's header is written back unless cancelled.
void editFilterPageSetup(HWND window, CharacterSheet& sheet);

// "PageSetup" on the margins and text style of pages, the name shown above
// them; Text Format... opens Text Properties on the style. 1 when confirmed,
// the format replaced; 0 leaves it as it was.
int runPageSetup(HWND parent, const std::string& name, PageFormat& format);

// "Text File Page Setup": the margins and the footer switch of the format,
// changed in place. 1 when confirmed.
int runTextPageSetup(PageFormat& format, HWND parent);

// "Form Setup": the margins and orientation of the template's forms, read
// from and kept under the document name. False when cancelled.
bool runFormSetup(HWND parent, const std::string& documentName, int32_t formWidth,
                  int32_t formHeight, FormSettings& settings);
