#pragma once
// Where the picture or skin file a dialog names lives. Names come from sheet
// files and from formulas, so they are confined: a name only reaches files
// inside the source directory or the sheet's own directory.

#include <optional>
#include <string>

// The file's path: a relative name is joined to the source directory, then
// the path is resolved ("." and ".." lexically, separators "\" or "/",
// drive letters without regard to case). Nothing when the result does not
// lie inside either directory, or the name is a network (UNC) or device
// path, a drive-relative path, names a reserved device (CON, NUL, COM1...)
// or holds characters no file name has.
std::optional<std::string> resolveDialogPictureFile(const std::string& name,
                                                    const std::string& sourceDirectory,
                                                    const std::string& sheetDirectory);

// The name a dialog keeps for a file chosen in a file dialog: the path after
// the source directory (compared without regard to case) and its separator.
// Nothing for a file outside the source directory.
std::optional<std::string> sourceRelativeFileName(const std::string& path,
                                                  const std::string& sourceDirectory);
