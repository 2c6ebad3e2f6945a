#include "core/safe_replace.h"

#include "core/file_paths.h"
#include "core/messages.h"
#include "core/text_compare.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kUnableToRenameTemporaryString = 22;
constexpr int kTemporaryNameAttempts = 100;

bool makeBackups = true;

struct TemporaryFile {
    std::string path;
    std::unique_ptr<WritableFile> file;
};

// A new file named like "vl123456" in the target's directory, so that the
// final move stays on one volume.
TemporaryFile createTemporaryBeside(const std::string& targetPath, FileError& error) {
    const std::string directory = getDirectoryPart(targetPath);
    unsigned number = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "vl%06u", (number + attempt) % 1000000);
        TemporaryFile temporary{joinFilePath(directory, name), nullptr};
        if (fileSystem().exists(temporary.path))
            continue;
        temporary.file = fileSystem().createNew(temporary.path, error);
        return temporary;
    }
    return {};
}

// Keeps a copy of the old target as its ".bak". The target itself is never
// moved aside, so no failure later can leave it missing.
bool backUp(const std::string& targetPath) {
    const std::string backupPath = backupPathFor(targetPath);
    if (!makeBackups || equalTextNoCase(backupPath, targetPath) || !fileSystem().exists(targetPath))
        return true;
    FileError error;
    if (!fileSystem().remove(backupPath, error)) {
        showMessage("Unable to destroy previous backup of %s",
                    std::string(fileNamePart(targetPath)).c_str());
        return false;
    }
    if (fileSystem().copy(targetPath, backupPath, error))
        return true;
    if (error.sharingViolation)
        showMessageCaption(nullptr, "Unable to Make Backup", kMessageExclamation,
                           "Unable to rename backup file %s. Another application or process "
                           "already has the file open.",
                           backupPath.c_str());
    else
        showMessageCaption(nullptr, "Unable to Make Backup", kMessageExclamation,
                           "Unable to rename backup file %s. Error code: %d", backupPath.c_str(),
                           error.code);
    return false;
}

bool makeBackup(const std::string& temporaryPath, const std::string& targetPath) {
    if (!backUp(targetPath))
        return false;
    FileError error;
    if (fileSystem().replace(temporaryPath, targetPath, error))
        return true;
    showMessageId(kMessageStop, kUnableToRenameTemporaryString, temporaryPath.c_str(),
                  targetPath.c_str());
    return false;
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

bool replaceFileSafely(const std::string& targetPath, const FileWriteCallback& writeContents) {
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
            saved = makeBackup(temporary.path, targetPath);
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
