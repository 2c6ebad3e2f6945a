#pragma once
// The file system of the program: writes flushed to the disk, a file moved
// over another in one step (MoveFileEx, written through).

#include "core/file_system.h"

class WindowsFileSystem : public FileSystem {
  public:
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::unique_ptr<WritableFile> createNew(const std::string& path, FileError& error) override;
    bool remove(const std::string& path, FileError& error) override;
    bool copyContents(const std::string& from, WritableFile& to, FileError& error) override;
    bool replace(const std::string& from, const std::string& to, FileError& error) override;
    std::vector<DirectoryFile> listFiles(const std::string& directory) override;
};

// The program's, installed at start-up with setFileSystem.
WindowsFileSystem& windowsFileSystem();
