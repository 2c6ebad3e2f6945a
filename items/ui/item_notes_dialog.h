#pragma once
// The notes of one item, edited in a modal dialog.

#include <windows.h>

struct CharacterSheet;
struct ItemRecord;

// Edits the item's notes over the owner; a change marks the sheet (the
// item's own when none is given) modified. IDOK or IDCANCEL.
INT_PTR editItemNotes(HWND owner, ItemRecord& item, CharacterSheet* sheet = nullptr);
// Edits the notes of a copy that its editor gives back or drops as a whole,
// so no sheet is marked.
INT_PTR editItemCopyNotes(HWND owner, ItemRecord& copy);

INT_PTR CALLBACK itemNotesDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
