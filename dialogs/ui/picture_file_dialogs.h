#pragma once
// The file dialogs of the picture control's menu: reading a picture file
// into a picture item, saving its picture, and browsing the picture library
// directory for one; the designer asks for its bitmap files the same way.

#include <windows.h>

#include <string>

struct CharacterSheet;
struct DialogItem;

// The "read picture" open dialog: true with the chosen file in path; a
// failure of the dialog itself is reported, a cancel is not.
bool askPictureFileToRead(HWND owner, std::string& path);

void readPictureFileIntoItem(CharacterSheet* sheet, HWND window, DialogItem& item);
void savePictureAs(CharacterSheet* sheet, HWND window, DialogItem& item);
// Chooses a picture file of the library directory for the item; without an
// item the library is only browsed.
void browsePictureLibrary(CharacterSheet* sheet, HWND window, DialogItem* item);

// "Select Skin File" for the name in the dialog's edit control: a file
// inside the source directory replaces the text with its name there; any
// other is refused with "File Not Allowed".
void browseSkinFile(HWND dialog, int controlId);
