#pragma once
// The item clipboard on the system clipboard: the program's private formats,
// announced with delayed rendering and never rendered, and the frame's
// clipboard messages.

#include <windows.h>

// Registers the item, item-array and print-template-object formats and
// hands the item clipboard the system clipboard, opened on the frame.
void registerItemClipboardFormats();

// The frame's WM_RENDERFORMAT, WM_RENDERALLFORMATS and WM_DESTROYCLIPBOARD;
// true when the message was one of them.
bool handleItemClipboardMessage(HWND frame, UINT message);

// Whether the clipboard holds items of the program (an item or a set).
bool clipboardHoldsItems();
