#pragma once
// Drawing a picture record into a device context, decoding it on first need.

#include <windows.h>

struct PictureRecord;

// Draws into the rectangle x, y, width, height: at the picture's own size
// when it fits and stretch is off, else scaled keeping its shape; centred
// with centre, else at the top left. False when the picture cannot be
// decoded (nothing is drawn).
bool drawPicture(HDC dc, const PictureRecord& picture, int x, int y, int width, int height,
                 bool stretch, bool centre);
// Scaled to fit the area (enlarged too) and centred.
bool drawPicture(HDC dc, const PictureRecord& picture, const RECT& area);
// Draws the picture stretched to fill the target exactly.
bool drawPictureStretched(HDC dc, const PictureRecord& picture, const RECT& target);
