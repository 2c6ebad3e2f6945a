#pragma once
// How the print-template designer draws: the objects of a page as they will
// print (text boxes with their unfiltered text), selection handles and the
// dotted outlines of a drag, both drawn so that drawing twice restores the
// screen.

#include "printing/template_geometry.h"

#include <windows.h>

// The page's background pages, then its objects, each only where it meets
// the clip rectangle (page coordinates); the handles of selected objects.
void drawDesignerPage(const PrintTemplate& printTemplate, const PrintTemplatePage& page, HDC dc,
                      const RECT& clip);

// One object in the designer; background pages always show their rules.
void drawDesignerObject(const PrintTemplate& printTemplate, const PrintTemplateObject& object,
                        HDC dc);

void drawHandle(HDC dc, int32_t x, int32_t y);
void drawObjHandles(HDC dc, const PrintTemplateObject& object);

// The outline of an object of the type between two points (type 0: a plain
// selection rectangle), inverted on the screen.
void drawDragOutline(HDC dc, int16_t type, DevicePoint first, DevicePoint second, bool square);
