#pragma once
// Telling what kind of document a file is from its head rather than its
// name, where the head says it.

#include "files/file_info.h"

#include <optional>
#include <string>
#include <vector>

// The kind of the file (FileKind): its head decides for print templates,
// keyword files and group files, its extension for the rest. kFileMissing
// when it cannot be opened; kFileUnrecognized for a keyword-file extension
// whose head is none. Nothing is shown. A game system the file names goes
// into gameSystem (when given) and the program's list of game-system names.
// info (when given) receives what the head of a keyword file, print
// template, filter or conversion script tells; it stays empty for other
// kinds.
int probeFileType(const std::string& path, std::string* gameSystem = nullptr,
                  std::optional<FileInfo>* info = nullptr);

// probeFileType for a file the user is opening: kFileUnrecognized comes after
// the "Unrecognizable Format" message.
int identifyFileType(const std::string& path, std::string* gameSystem = nullptr,
                     std::optional<FileInfo>* info = nullptr);

// One "Unrecognizable Format" message for files found unreadable while many
// were probed, naming the first of them.
void reportUnrecognizedFiles(const std::vector<std::string>& names);
