#pragma once
// The "@extension" a filter names is the kind of file its output is handed
// to the shell as. Filters come from other people, so the name must be one
// of a few document kinds the shell opens in a viewer: any kind it runs
// (a batch file, a program, a script, a shortcut) would run the filter's
// text, and a name holding a path would put the file outside the
// temporary folder.

#include <string_view>

// True for a plain document extension ("txt", "htm", ".rtf", in any case);
// false for every other name, including those that hold a separator, "..",
// a colon, a trailing dot or blank, or a device name.
bool isDocumentExtension(std::string_view extension);
