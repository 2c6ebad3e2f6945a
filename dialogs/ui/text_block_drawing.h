#pragma once
// Formatted text blocks drawn with GDI (the layout is text_block_layout.h).

#include "dialogs/text_block_layout.h"

#include <windows.h>

#include <memory>

// A new font for the style on the device (the caller deletes it), or null.
HFONT createTextStyleFont(HDC dc, const TextStyle& style);

// Lays out and, with draw, draws the text in the rectangle; see
// layoutTextBlock. The device's font is put back at the end.
std::optional<std::size_t> drawTextBlock(HDC dc, bool keepStyle, std::string_view text,
                                         const TextStyle& defaultStyle, bool continuation,
                                         bool draw, const RECT& rect, POINT* position,
                                         TextStyle* style);

// The device that measures and draws text blocks on the device context, for
// layouts made ahead of drawing (print templates). It selects its own fonts
// and puts the context's font back when it goes.
std::unique_ptr<TextBlockDevice> makeGdiTextBlockDevice(HDC dc);
