#pragma once
// Telling what kind of document a file is from its head rather than its
// name, where the head says it.

#include "files/file_info.h"

#include <optional>
#include <string>

// The kind of the file (FileKind): its head decides for print templates,
// keyword files and group files, its extension for the rest. kFileMissing
// when it cannot be opened (nothing shown); kFileUnrecognized after the
// "Unrecognizable Format" message for a keyword-file extension whose head is
// none. A game system the file names goes into gameSystem (when given) and
// the program's list of game-system names. info (when given) receives what
// the head of a keyword file, print template, filter or conversion script
// tells; it stays empty for other kinds.
int identifyFileType(const std::string& path, std::string* gameSystem = nullptr,
                     std::optional<FileInfo>* info = nullptr);
