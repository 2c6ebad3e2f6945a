#pragma once
// The list information dialog "changeListInfo": a list's name, variable,
// category, font, prompts, formats and checks.

#include <windows.h>

struct CharacterSheet;
struct SheetListRecord;

// Edits a copy of the list's information; when OK changed something the
// list takes it over. The change bits (ListInfoChange, 0 when nothing
// changed), or kListInfoCancelled.
int changeListInfoDlg(HWND owner, CharacterSheet& sheet, SheetListRecord& list);
