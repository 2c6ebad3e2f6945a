#pragma once
// The fonts of a sheet dialog's window: made from the dialog's font
// descriptions when the window is built, chosen per item, deleted when the
// window goes.

#include <windows.h>

struct CharacterSheet;
struct DialogFontEntry;
struct DialogItem;
struct FontSpec;
struct SheetDialogRecord;

// A new font for the window's screen, or null when the description makes
// none (a size-and-style word below 1).
HFONT createFontFromSpec(HWND window, const FontSpec& spec);
// The same description with the bold bit inverted and no pitch: the font in
// which an edit field shows its default value.
HFONT createDefaultValueFont(HWND window, const FontSpec& spec);

// Average character width and character height of the font (of the window's
// current font when null).
SIZE getFontMetrics(HFONT font, HWND window);

// The font the item uses, its chosen index kept in the item; the dialog font
// when the chosen entry has none.
HFONT getDlgItemFont(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item);
// The font entry that describes the item's text: its chosen list entry, else
// the dialog font.
DialogFontEntry& getDlgItemFontEntry(SheetDialogRecord& dialog, const DialogItem& item);

// Sends the item's font to its control.
void applyDlgItemFont(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item);

// Deletes both fonts of the entry.
void deleteFontEntryFonts(DialogFontEntry& entry);
