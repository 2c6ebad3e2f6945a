#pragma once
// Drawing a picture record into a rectangle, scaled to fit and centred.

#include <windows.h>

struct PictureRecord;

// False when the record holds no picture this program can draw yet (only
// bitmaps are drawn so far).
bool drawPicture(HDC dc, const PictureRecord& picture, const RECT& area);
// Draws the picture stretched to fill the target exactly.
bool drawPictureStretched(HDC dc, const PictureRecord& picture, const RECT& target);
