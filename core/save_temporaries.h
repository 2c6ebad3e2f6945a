#pragma once
// The temporary files a save makes beside its target: the new contents and
// the copy that becomes the ".bak". Their name is the program's own and
// carries the time they were made ("~vell1767225600_0421.tmp"), so that
// those a crash left behind can be told from anything else in the directory
// and dated by a time that no copy or tool changes.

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

// Removes the temporary files in the target's directory that were made more
// than a day ago and before this process started; younger ones may belong to
// a save still running here or elsewhere.
void removeStaleTemporariesBeside(const std::string& targetPath);
