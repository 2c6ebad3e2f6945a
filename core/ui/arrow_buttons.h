#pragma once
// The pair of small up and down buttons at the right end of a number field.
// The dialog that owns them answers their commands.

#include <windows.h>

// The bitmaps "upBtn" and "dnBtn": loaded at start-up, deleted at exit.
void loadArrowBitmaps();
void freeArrowBitmaps();

// Puts the buttons against the edit field's right edge, the up button over
// the down one, together as high as the field; narrow first takes their room
// from the field. 1 when both were created, else 0.
int createArrowButtons(HWND parent, int upId, int downId, HWND edit, bool narrow);

// Owner-draws one of the buttons as a raised or pressed button face carrying
// the down or the up arrow.
void drawArrowButton(const DRAWITEMSTRUCT& draw, bool down);
