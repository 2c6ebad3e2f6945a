#pragma once
// Dragging the selected items of a sheet's list box with the mouse to
// another place of the list, another list or a list of another open sheet:
// a move, or a copy with Ctrl held.

#include <windows.h>

class ItemListBoxSubclass;
struct CharacterSheet;
struct SheetDialogRecord;
struct DialogItem;
struct SheetListRecord;

// Watches the list box's mouse messages for the start of a drag: a button
// held on a selected line for a moment, or moved, posts the drag command to
// the window. True when the message was consumed.
bool listDragMouseFilter(CharacterSheet& sheet, SheetListRecord& list, HWND window, HWND listBox,
                         ItemListBoxSubclass& subclass, UINT message, WPARAM wParam, LPARAM lParam);

// The drag command: the window captures the mouse for the list's drag.
void beginItemDrag(CharacterSheet& sheet, SheetListRecord& list, HWND window);

// The mouse and key messages of a window whose list is being dragged from:
// the pointer follows the drop target, the button's release drops. True
// when the message was consumed.
bool dragMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What lies under a point of a window (its client coordinates): the list of
// a list window, or a list field of a sheet or dialog window, with the
// sheet, and for a field its dialog and item. False for anything else.
struct DropTarget {
    CharacterSheet* sheet = nullptr;
    SheetListRecord* list = nullptr;
    SheetDialogRecord* dialog = nullptr;
    DialogItem* field = nullptr;
    HWND window = nullptr;  // the family window under the point
    HWND listBox = nullptr; // the list box that shows the list
};
bool findDropTarget(HWND window, int x, int y, DropTarget& target);
