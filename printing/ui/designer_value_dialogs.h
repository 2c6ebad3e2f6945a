#pragma once
// The designer's small value dialogs: a polygon's sides and angle, an
// object's cell lines, a value in a range (line thickness, font size) and
// the font face of a text style. Each returns 1 when confirmed with the
// values stored, 0 when cancelled with them untouched.

#include "printing/print_template.h"

#include <windows.h>

int polygonInfoDialog(HWND owner, int16_t& sides, int16_t& angle);

// The cells across and down in the attributes' flags.
int gridLinesDlg(HWND owner, ObjectAttributes& attributes);

// "LineThicknessDlg" or "FontSizeDlg": a decimal number from minimum to
// maximum, starting at the initial value.
int askSizeValue(HWND owner, const char* templateName, double initial, double minimum,
                 double maximum, double& result);

// A picture file chosen in the open dialog and read into the record; 1
// when read, 0 after a message (or silently when cancelled).
int chooseBitmapFile(HWND owner, PictureRecord& picture);

// The colour dialog starting at the colour, offering the template's custom
// colours; on OK the colour and the custom colours as the user left them.
int chooseObjectColour(HWND owner, PrintTemplate& printTemplate, uint32_t& colour);

// The face, with the character set and pitch and family of the listed face
// chosen.
int selectFontDlg(HWND owner, TextStyle& style);
