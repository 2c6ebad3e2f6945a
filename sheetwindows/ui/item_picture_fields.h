#pragma once
// The picture files of the button's and the display bitmap's property
// dialogs: the button's two bitmap names, the display bitmap's list of
// picture files, and Browse for either.

#include <windows.h>

struct DialogItem;

void showItemPictureFields(HWND dialog, const DialogItem& item);

// Takes the names into the item; true when they changed, so that the control
// must be made again with its new pictures.
bool takeItemPictureFields(HWND dialog, DialogItem& item);

// Browse, the list's Add, Delete, Change, Up and Down and its selection;
// false for other commands.
bool itemPictureCommand(HWND dialog, int id, int notification);
