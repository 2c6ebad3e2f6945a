#pragma once
// The few file operations on which saving rests, behind an interface: the
// Windows build installs its own at start-up (core/ui/windows_file_system.h);
// the portable one works through std::filesystem and stdio. Tests wrap either
// to make a step fail.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FileError {
    int code = 0;                  // the system's error code
    bool sharingViolation = false; // another process has the file open
};

// A plain file found in a directory.
struct DirectoryFile {
    std::string name;
    std::chrono::system_clock::time_point modified;
    std::uintmax_t size = 0;
};

// A file being written. Its destructor closes it without flushing.
class WritableFile {
  public:
    virtual ~WritableFile() = default;
    virtual bool write(const void* data, std::size_t size, FileError& error) = 0;
    // Flushes everything to the disk and closes the file.
    virtual bool commit(FileError& error) = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual bool exists(const std::string& path) = 0;
    virtual bool isDirectory(const std::string& path) = 0;
    // A new file; fails when one of that name exists.
    virtual std::unique_ptr<WritableFile> createNew(const std::string& path, FileError& error) = 0;
    // A missing file is no error; a read-only one is not removed.
    virtual bool remove(const std::string& path, FileError& error) = 0;
    // Writes the whole contents of a file into one being written; the
    // caller commits it. Fails when the file cannot be read, or is held open
    // by another process that lets no one read it.
    virtual bool copyContents(const std::string& from, WritableFile& to, FileError& error) = 0;
    // Moves a file over another in one step: afterwards `to` is either the
    // old file or the moved one, never missing. A read-only `to` stays.
    virtual bool replace(const std::string& from, const std::string& to, FileError& error) = 0;
    // The plain files of a directory (the current one when empty), without
    // subdirectories; none when it cannot be read.
    virtual std::vector<DirectoryFile> listFiles(const std::string& directory) = 0;
};

// std::filesystem and stdio. A read-only file is neither replaced nor
// removed, as on Windows.
class PortableFileSystem : public FileSystem {
  public:
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::unique_ptr<WritableFile> createNew(const std::string& path, FileError& error) override;
    bool remove(const std::string& path, FileError& error) override;
    bool copyContents(const std::string& from, WritableFile& to, FileError& error) override;
    bool replace(const std::string& from, const std::string& to, FileError& error) override;
    std::vector<DirectoryFile> listFiles(const std::string& directory) override;
};

// The program-wide file system (the portable one until start-up installs
// another); installing returns the one replaced.
FileSystem& fileSystem();
FileSystem& setFileSystem(FileSystem& system);
