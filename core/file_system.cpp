/*
 * Carries out the file operations through std::filesystem and stdio, and holds the pointer to the
 * file system in use. A new file comes from createNew, takes its bytes through write or
 * copyContents, and is complete only once commit succeeds; replace can then move it over its
 * target. Operations that take a FileError return false or null on failure with a code in it,
 * while the queries and listFiles drop their errors.
 */
#include "core/file_system.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyPieceBytes = 65536;

class StdioFile : public WritableFile {
  public:
    explicit StdioFile(std::FILE* file) : file_(file) {}
    // Closes only a file that was not committed: commit sets file_ to null, so the handle is not
    // closed twice.
    ~StdioFile() override {
        if (file_)
            std::fclose(file_);
    }
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    bool write(const void* data, std::size_t size, FileError& error) override {
        // An empty piece succeeds without reaching stdio. No other write may follow commit, which
        // leaves file_ null.
        if (size == 0 || std::fwrite(data, 1, size, file_) == size)
            return true;
        error.code = errno;
        return false;
    }

    // The standard library reaches no further than the system's cache.
    bool commit(FileError& error) override {
        const bool flushed = std::fflush(file_) == 0;
        if (!flushed)
            error.code = errno;
        // The file is closed even when the flush failed, and the flush's error is then the one
        // kept, being the earlier cause.
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (flushed && !closed)
            error.code = errno;
        return flushed && closed;
    }

  private:
    std::FILE* file_; // owned
};

// A missing file has no regular-file status and so counts as writable, which lets remove and
// replace go on to it.
bool isReadOnly(const fs::path& path) {
    std::error_code ignored;
    const fs::file_status status = fs::status(path, ignored);
    return fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool failWith(FileError& error, std::errc code) {
    error.code = static_cast<int>(code);
    return false;
}

bool failWith(FileError& error, const std::error_code& code) {
    error.code = code.value();
    return false;
}

} // namespace

bool PortableFileSystem::exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

bool PortableFileSystem::isDirectory(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

std::unique_ptr<WritableFile> PortableFileSystem::createNew(const std::string& path,
                                                            FileError& error) {
    // Mode "wb" would empty an existing file, so the name is checked before opening.
    if (exists(path)) {
        failWith(error, std::errc::file_exists);
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error.code = errno;
        return nullptr;
    }
    return std::make_unique<StdioFile>(file);
}

bool PortableFileSystem::remove(const std::string& path, FileError& error) {
    // On POSIX systems the directory's permissions decide whether a file may be removed or renamed
    // over, so the file's own write bit has to be asked for here and in replace.
    if (isReadOnly(path))
        return failWith(error, std::errc::permission_denied);
    std::error_code code;
    fs::remove(path, code);
    return code ? failWith(error, code) : true;
}

bool PortableFileSystem::copyContents(const std::string& from, WritableFile& to, FileError& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(from.c_str(), "rb"),
                                                         std::fclose);
    if (!file) {
        error.code = errno;
        return false;
    }
    char buffer[kCopyPieceBytes];
    for (;;) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
        // A short last piece still holds bytes and is written before the loop ends: 70000 bytes
        // pass as 65536 and then 4464.
        if (read > 0 && !to.write(buffer, read, error))
            return false;
        if (read < sizeof buffer)
            break;
    }
    // A short read means either the end of the file or an error, and only ferror tells them apart.
    if (std::ferror(file.get())) {
        error.code = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool PortableFileSystem::replace(const std::string& from, const std::string& to, FileError& error) {
    if (isReadOnly(to))
        return failWith(error, std::errc::permission_denied);
    std::error_code code;
    // Renaming does not copy between file systems, so both paths must lie on the same one or this
    // fails.
    fs::rename(from, to, code);
    return code ? failWith(error, code) : true;
}

std::vector<DirectoryFile> PortableFileSystem::listFiles(const std::string& directory) {
    std::vector<DirectoryFile> files;
    std::error_code code;
    // With an error code passed, opening and stepping report failure without throwing; an error
    // midway ends the list with the files found so far.
    for (fs::directory_iterator entry(directory.empty() ? "." : directory, code), end;
         !code && entry != end; entry.increment(code)) {
        std::error_code ignored;
        if (!entry->is_regular_file(ignored))
            continue;
        const fs::file_time_type modified = entry->last_write_time(ignored);
        // The file clock may count from another epoch in other ticks, so the time is converted to
        // the system clock and then cut to its ticks.
        files.push_back({entry->path().filename().string(),
                         std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                             std::chrono::file_clock::to_sys(modified)),
                         entry->file_size(ignored)});
    }
    return files;
}

namespace {

// Returns a reference to the pointer itself so that setFileSystem can assign through it. The
// statics are made on first use, so the portable system is ready whenever it is asked for.
FileSystem*& installedFileSystem() {
    static PortableFileSystem portable;
    static FileSystem* current = &portable;
    return current;
}

} // namespace

FileSystem& fileSystem() {
    return *installedFileSystem();
}

// The system is not owned: it must outlive its time as the installed one. The caller can put the
// returned one back later.
FileSystem& setFileSystem(FileSystem& system) {
    FileSystem& previous = *installedFileSystem();
    installedFileSystem() = &system;
    return previous;
}
