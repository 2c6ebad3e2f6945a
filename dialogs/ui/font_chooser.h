#pragma once
// Choosing the font of a font description with the common font dialog.

#include <windows.h>

struct FontSpec;

// Opens the font dialog on the description. 1 with the choice stored in it;
// 0 when cancelled or no face was chosen.
int chooseFontSpec(HWND owner, FontSpec& font);
