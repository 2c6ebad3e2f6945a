#pragma once
// The option editors: the small value dialog (EditOption) that item editors
// open, the full dialog (editAdjDlg) that also edits the name, flags and
// expressions, and the file-name editor of options whose value names a
// character sheet. They edit an option edit buffer for the item and sheet of
// the editing context.

#include <windows.h>

struct OptionEditBuffer;

// quick false runs the full dialog. quick true runs the editor of the
// option's edit-dialog mode: 0 the value dialog (its Modify goes on to the
// full dialog), 1 the file-name editor, any other none. 1 OK, 2 cancelled,
// 0 no editor.
int editOption(HWND owner, OptionEditBuffer& buffer, bool quick);

// The procedure of both templates; the parameter is the buffer.
INT_PTR CALLBACK editAdjDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Edits (step 0) or steps (+1 or -1, or more) the option at the index of the
// context's item and carries the change through to the item; the list box
// row is rewritten and becomes the current row. modified and cancelled are
// set when that happened. 1, or 0 after an allocation failure.
int editOptionAt(HWND editor, HWND listBox, int index, bool& modified, bool& cancelled, int step,
                 bool quick);
