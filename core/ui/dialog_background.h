#pragma once
// The dialog background preference: every dialog paints its background with
// one shared brush of the chosen colour while the preference is on.

#include <windows.h>

// The colour dialogs get when the preference is off.
constexpr COLORREF kDefaultDialogColour = RGB(192, 192, 192);

// Sets the preference and makes the shared brush again; off gives the
// default light grey and leaves dialogs their system colours.
void setDialogBackground(bool on, COLORREF colour);
// Frees the shared brush when the frame goes.
void freeDialogBackground();

// The brush dialogs paint with, or null while the preference is off.
HBRUSH dialogBackgroundBrush();
COLORREF dialogBackgroundColour();
