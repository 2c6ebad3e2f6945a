#pragma once
// The kinds of files the program opens, and what may be done with a file it
// does not know.

#include <string>
#include <string_view>

enum FileKind : int {
    kFileCharacterSheet = 1,
    kFileTemplate = 2,
    kFilePrintTemplate = 3,
    kFileMacroDataSheet = 4,
    kFileText = 5,
    kFileDataSheet = 6,
    kFileFilter = 7,
    kFileConversionScript = 8,
    kFileGroup = 9,
    kFileDlist = 10,
    kFileUnknown = -1,
    kFileMissing = -2,
};

// The text after the name's last "." (none when the name has no dot).
std::string_view fileExtension(std::string_view name);

// The kind a file of that name is, by its extension; kFileUnknown for
// everything else.
int fileKindByExtension(std::string_view name);

// One of the program's own text formats, opened as text when its content is
// not recognised.
bool isProgramTextExtension(std::string_view extension);

// Programs, scripts and shortcuts: a file of such a type is never handed to
// the system to open, since that would run it.
bool isExecutableFileType(std::string_view name);

// The kind's window, for a message when this version has none; empty for
// the kinds it opens.
std::string_view missingWindowOfKind(int kind);

// The text as one argument of a command line: in double quotes, with the
// quotes and backslashes that would end it escaped.
std::string quotedCommandArgument(std::string_view text);
