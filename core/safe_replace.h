#pragma once
// The one way the program replaces a file: the new version is written to a
// temporary file beside the target, flushed to the disk and moved over the
// target in one step, with a ".bak" copy of the old version when the
// "MakeBackups" preference is on. Whatever fails, the old file stays as it
// was, the temporary file is removed and the user is told what failed.
// Temporary files that a crashed save left in the directory are removed by a
// later save once the time in their name is a day old.

#include "core/file_system.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// What a saver writes through. After the first failed write every further
// write fails too, so a saver may check once at the end.
class FileWriter {
  public:
    explicit FileWriter(WritableFile& file) : file_(&file) {}
    bool write(const void* data, std::size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool failed() const { return failed_; }
    const FileError& error() const { return error_; }

  private:
    WritableFile* file_; // not owned
    bool failed_ = false;
    FileError error_;
};

// Writes the new contents. False stops the save; a saver that fails for a
// reason of its own (not a failed write) has told the user already.
using FileWriteCallback = std::function<bool(FileWriter&)>;

// Whether the old version is kept as ".bak": as the "MakeBackups"
// preference says, or never (files of which no one keeps a backup).
enum class BackupCopy { byPreference, never };

// True when the target holds the new contents; false leaves it untouched
// (the caller keeps its document marked modified).
bool replaceFileSafely(const std::string& targetPath, const FileWriteCallback& writeContents,
                       BackupCopy backup = BackupCopy::byPreference);

// The "MakeBackups" preference (on until start-up reads it).
void setMakeBackupsPreference(bool on);
bool makeBackupsPreference();
