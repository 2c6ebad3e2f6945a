#pragma once
// Drawing one output page of a print copy on a printer or on the screen, at
// the resolution the template was prepared for.

#include "printing/page_list.h"

#include <windows.h>

#include <cstddef>
#include <string_view>

// Draws every object of the page in order: shapes, literal text, the text
// that flowed into each text box, pictures. Ruled lines under text are drawn
// when showRules is set, and always for the objects of background pages.
void drawPrintPage(const PrintCopy& copy, std::size_t pageIndex, HDC dc, bool showRules);

// One object of a template as it stands, at the resolution its device points
// were worked out for; text and text-box objects show the text given.
void drawTemplateObject(const PrintTemplate& source, const PrintTemplateObject& object,
                        std::string_view text, HDC dc, bool showRules);
