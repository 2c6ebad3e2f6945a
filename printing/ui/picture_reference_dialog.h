#pragma once
// "Set Picture Reference": what a picture reference of a print template
// names (a sheet's picture, a file, a formula or an edit field), its text
// and the file it falls back to.

#include "printing/print_template.h"

#include <windows.h>

// Edits the reference's kind, text and default file in place; 1 when
// confirmed, 0 when cancelled with the object untouched.
int editPictureRefDlg(HWND owner, PrintTemplateObject& reference);
