#pragma once
// What the controls of a sheet dialog report and the keys that commit or
// restore the focused field: an edited field is committed when it loses the
// focus or on Enter, put back on Esc; check boxes, combo boxes and buttons
// commit at once. Accepted changes post the item's script.

#include <windows.h>

struct CharacterSheet;
struct SheetDialogRecord;

// The command message of a sheet or dialog window outside design mode.
LRESULT handleFieldCommand(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                           WPARAM wParam, LPARAM lParam);

// Commits the focused edit field of the window and runs its script at once
// when the commit changed it. With no window, that of the active sheet or
// dialog window.
void commitFocusedEdit(HWND window);

// Commits the edit field that last had the focus in the window, whether or
// not it has the focus now (the program may be in the background), and runs
// its script at once when the commit changed it.
void commitLastFocusedEdit(HWND window);
