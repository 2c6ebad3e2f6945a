#pragma once
// Lists and combo boxes that offer the source directory's files of one kind
// from the file catalogue (templates, conversion scripts, print templates,
// filters).

#include "files/file_info.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Rescans the source directory for the pattern and kind, then adds a line
// per catalogue entry of the kind (of that game system only, when one is
// given): the file name, with the entry as its item data.
void fillFileTypeList(HWND control, bool comboBox, std::optional<std::string_view> gameSystem,
                      std::string_view pattern, int kind);

// The description of the entry behind the line; "" when the line has none,
// the entry has no description, or the item data is no entry (reported as
// an internal error).
std::string getFileTypeListItemName(HWND control, bool comboBox, int index);

// What the head of the line's file told; null when the line has no entry.
const FileInfo* getFileTypeListItemInfo(HWND control, bool comboBox, int index);
