#pragma once
// The setup dialogs of printing: the page setup of a sheet's text filter,
// of text-file printing, and the margins of a print template's forms.

#include "printing/form_settings.h"
#include "printing/page_format.h"

#include <windows.h>

#include <string>

struct CharacterSheet;

// "Text Filter Page Setup" for the sheet's filter; the filter file's header
// is written back unless cancelled.
void editFilterPageSetup(HWND window, CharacterSheet& sheet);

// "Text File Page Setup": the margins and the footer switch of the format,
// changed in place. 1 when confirmed.
int runTextPageSetup(PageFormat& format, HWND parent);

// "Form Setup": the margins and orientation of the template's forms, read
// from and kept under the document name. False when cancelled.
bool runFormSetup(HWND parent, const std::string& documentName, int32_t formWidth,
                  int32_t formHeight, FormSettings& settings);
