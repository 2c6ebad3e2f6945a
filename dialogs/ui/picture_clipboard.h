#pragma once
// Pictures on the clipboard: as a device-independent bitmap every program
// reads, and under the private formats "LumJPEG", "LumGIF" and "LumPNG" with
// the picture file's own bytes, so that a paste in this program loses
// nothing.

#include <windows.h>

#include <string>

struct PictureRecord;

// Registers the private formats (again harmlessly).
void initPictureSupport();

// With an owner the clipboard is opened, emptied and closed here; without
// one the caller has opened and emptied it. 1 when the picture was put
// there.
int copyPictureToClipboard(HWND owner, const PictureRecord& picture);

// Reads the first of "LumJPEG", "LumPNG", "LumGIF" and a device-independent
// bitmap (which the system also makes of a plain bitmap) into the record; 0
// when none could be read, the record then unchanged.
int pastePictureFromClipboard(HWND owner, PictureRecord& picture);

// True when the clipboard holds something a paste can read.
bool clipboardHasPicture();

// The picture encoded in the format (1 BMP, 2 JPEG, 3 GIF, 4 PNG) in a
// locked global block (its size by GlobalSize of its handle; the caller
// unlocks and frees it); null with the message in error.
void* savePictureToMemory(const PictureRecord& picture, int format, std::string& error);
