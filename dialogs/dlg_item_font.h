#pragma once
// Which of a dialog's fonts an item uses, and when an edit variable shows
// its default-value font.

struct CharacterSheet;
struct DialogItem;
struct SheetDialogRecord;

// The item's font index: its own when not 0, else the integer value of its
// font expression ("Bad font expression: %s" and 0 when that fails), else 0;
// clamped to 0..the font list's count. Stored as the effective font.
int chooseDlgItemFontIndex(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item);

// An edit variable whose text equals its default (without regard to case)
// shows the default-value font, any other the normal one.
void updateDefaultValueFont(DialogItem& item);
