#pragma once
// The temporary files a save makes beside its target: the new contents and
// the copy that becomes the ".bak". They carry a name of the program's own
// ("~vell123456.tmp"), so that those a crash left behind can be told from
// anything else in the directory.

#include "core/file_system.h"

#include <memory>
#include <string>

struct TemporaryFile {
    std::string path;
    std::unique_ptr<WritableFile> file;
};

// A new, empty temporary file in the target's directory, so that moving it
// over the target stays on one volume. No file after an error.
TemporaryFile createTemporaryBeside(const std::string& targetPath, FileError& error);

// Removes the temporary files in the target's directory that are more than a
// day old; younger ones may belong to a save still running elsewhere.
void removeStaleTemporariesBeside(const std::string& targetPath);
