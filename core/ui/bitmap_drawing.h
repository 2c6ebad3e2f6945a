#pragma once
// Drawing bitmaps with a transparent key colour, and loading the program's
// bitmap resources.

#include "core/ui/unique_handle.h"

// Draws the bitmap at (x, y); pixels of the key colour let the background
// show through. The bitmap itself is left as it was.
void drawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF keyColour);

// Combines the whole bitmap with the destination by AND at (x, y).
void drawBitmapMask(HDC dc, HBITMAP bitmap, int x, int y);

// Draws the whole bitmap of that size centred in the rectangle with the
// raster operation.
void drawBitmapCentered(HDC dc, const RECT& rect, HBITMAP bitmap, SIZE size, DWORD rasterOperation);

// Loads a bitmap resource of the program and describes it (size, depth);
// null when there is no such bitmap.
UniqueBitmap loadBitmapInfo(const char* resourceName, BITMAP& info);
