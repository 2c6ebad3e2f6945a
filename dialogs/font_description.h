#pragma once
// The one-line description of a font that the property dialogs show beside
// their "Change..." buttons.

#include <string>

struct FontSpec;

// Bits of a font's size-and-style word above its point size.
constexpr int kFontPointSizeMask = 0xFF;
constexpr int kFontBold = 0x100;
constexpr int kFontItalic = 0x200;
constexpr int kFontUnderline = 0x400;
constexpr int kFontStrikeOut = 0x800;

// "Face size", the styles, and the colour by name or by its parts.
std::string describeFont(const FontSpec& font);
