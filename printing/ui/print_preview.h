#pragma once
// Print preview: the pages a sheet prints through its print template or its
// filter, laid out for the default printer's paper and shown one at a time at
// their true size on the screen, in a dialog as large as the frame.

#include <windows.h>

#include "textformat/filter_file.h"

#include <string>

struct CharacterSheet;
struct TemplatePrint;

// The "PrintPreview" dialog's result: IDC_PREVIEW_PRINT when the user chose
// Print, IDCANCEL when closed or when no preview could be shown (after a
// message).
INT_PTR runPrintPreview(HWND window, CharacterSheet& sheet, int command);

// Previews a filter's output as the filter prints it; a filter that writes
// a kind of file another program shows is handed to that program instead.
INT_PTR previewFilterText(HWND window, const FilterFile& filter, const std::string& output);

// Previews the sheet through a template already opened for it; as
// runPrintPreview.
INT_PTR previewThroughTemplate(HWND window, CharacterSheet& sheet, TemplatePrint& print);
