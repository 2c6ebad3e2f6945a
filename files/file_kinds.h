#pragma once
// The kinds of files the program knows, and what their names tell.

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
    // The extension says a keyword file, the head says otherwise.
    kFileUnrecognized = -3,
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

// Whether the text ends with the suffix, without regard to case.
bool endsWithNoCase(std::string_view text, std::string_view suffix);

// A character list file: the name ends in ".clist" or ".group".
bool isGroupFileName(std::string_view name);
