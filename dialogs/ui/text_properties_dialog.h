#pragma once
// "Text Properties": the alignment, font, tab stops, indents, line height,
// columns and orientation of a formatted text block's style.

#include "textformat/text_style.h"

#include <windows.h>

#include <cstdint>

// Edits a copy of the style; 1 when confirmed, the style replaced by the
// copy; 0 when cancelled or the copy cannot be made.
int editTextProperties(HWND owner, TextStyle& style);

// The common font dialog on the style's font; 1 with the choice stored.
int chooseTextFont(HWND owner, TextStyle& style);

// A measurement field in twips; 1 and the value, or 0 after a message.
int getMeasurementField(HWND dialog, int id, int defaultUnit, int16_t& twips);
void setMeasurementField(HWND dialog, int id, int unit, int twips);
