#include "core/safe_replace.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/save_temporaries.h"
#include "core/string_ids.h"
#include "core/text_compare.h"

namespace {

bool makeBackups = true;

void reportFailedBackupCopy(const std::string& backupPath, const FileError& error) {
    if (error.sharingViolation)
        showMessageCaption(nullptr, "Unable to Make Backup", kMessageExclamation,
                           "Unable to rename backup file %s. Another application or process "
                           "already has the file open.",
                           backupPath.c_str());
    else
        showMessageCaption(nullptr, "Unable to Make Backup", kMessageExclamation,
                           "Unable to rename backup file %s. Error code: %d", backupPath.c_str(),
                           error.code);
}

// A copy of the old target, made under a temporary name, for the ".bak".
// The target itself is never moved aside, so no failure later can leave it
// missing. The copy is written and flushed as the new contents are: it must
// be on the disk before the new version takes the target's place. False
// after a message; the path stays empty when no backup is due.
bool copyForBackup(const std::string& targetPath, BackupCopy backup, std::string& copyPath) {
    const std::string backupPath = backupPathFor(targetPath);
    if (!makeBackups || backup == BackupCopy::never || equalTextNoCase(backupPath, targetPath) ||
        !fileSystem().exists(targetPath))
        return true;
    FileError error;
    TemporaryFile copy = createTemporaryBeside(targetPath, error);
    if (!copy.file) {
        reportFailedBackupCopy(backupPath, error);
        return false;
    }
    if (!fileSystem().copyContents(targetPath, *copy.file, error) || !copy.file->commit(error)) {
        reportFailedBackupCopy(backupPath, error);
        copy.file.reset();
        fileSystem().remove(copy.path, error);
        return false;
    }
    copyPath = copy.path;
    return true;
}

// The copy of the old version becomes the ".bak" only once the new version is
// in place, so that a save that fails leaves the previous backup alone. When
// the backup cannot be replaced, the old version goes back over the target
// rather than be lost with no backup of it.
bool keepBackup(const std::string& copyPath, const std::string& targetPath) {
    const std::string backupPath = backupPathFor(targetPath);
    const bool hadBackup = fileSystem().exists(backupPath);
    FileError error;
    if (fileSystem().replace(copyPath, backupPath, error))
        return true;
    // Only an old backup that stays in the way is one that could not be
    // destroyed; otherwise the copy itself could not be renamed.
    if (hadBackup && fileSystem().exists(copyPath))
        showMessage("Unable to destroy previous backup of %s",
                    std::string(fileNamePart(targetPath)).c_str());
    else
        reportFailedBackupCopy(backupPath, error);
    if (fileSystem().replace(copyPath, targetPath, error))
        return false;
    fileSystem().remove(copyPath, error);
    return true;
}

bool moveIntoPlace(const std::string& temporaryPath, const std::string& targetPath,
                   BackupCopy backup) {
    std::string copyPath;
    if (!copyForBackup(targetPath, backup, copyPath))
        return false;
    FileError error;
    if (!fileSystem().replace(temporaryPath, targetPath, error)) {
        showMessageId(kMessageStop, IDS_UNABLE_TO_RENAME_TEMPORARY, temporaryPath.c_str(),
                      targetPath.c_str());
        if (!copyPath.empty())
            fileSystem().remove(copyPath, error);
        return false;
    }
    return copyPath.empty() || keepBackup(copyPath, targetPath);
}

void reportFileError(const char* what, const std::string& path, const FileError& error) {
    showMessageCaption(nullptr, "Error", kMessageStop, "Unable to %s %s. Error code: %d", what,
                       path.c_str(), error.code);
}

} // namespace

bool FileWriter::write(const void* data, std::size_t size) {
    if (!failed_ && !file_->write(data, size, error_))
        failed_ = true;
    return !failed_;
}

bool replaceFileSafely(const std::string& targetPath, const FileWriteCallback& writeContents,
                       BackupCopy backup) {
    // Nothing could be moved over a folder: said at once, rather than as the
    // failure of the first step that meets it.
    if (fileSystem().isDirectory(targetPath)) {
        showMessageCaption(nullptr, "Error", kMessageStop,
                           "Unable to save %s: a folder of that name is in the way.",
                           targetPath.c_str());
        return false;
    }
    removeStaleTemporariesBeside(targetPath);
    FileError error;
    TemporaryFile temporary = createTemporaryBeside(targetPath, error);
    if (!temporary.file) {
        reportFileError("create a temporary file for", targetPath, error);
        return false;
    }
    FileWriter writer(*temporary.file);
    const bool written = writeContents(writer) && !writer.failed();
    if (writer.failed())
        reportFileError("write", temporary.path, writer.error());
    bool saved = false;
    if (written) {
        if (temporary.file->commit(error))
            saved = moveIntoPlace(temporary.path, targetPath, backup);
        else
            reportFileError("write", temporary.path, error);
    }
    temporary.file.reset();
    if (!saved)
        fileSystem().remove(temporary.path, error);
    return saved;
}

void setMakeBackupsPreference(bool on) {
    makeBackups = on;
}

bool makeBackupsPreference() {
    return makeBackups;
}
