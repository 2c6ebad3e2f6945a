#pragma once
// A file system that passes every operation on to another: a test overrides
// the one step it makes fail or interrupts, and the rest is the real thing.

#include "core/file_system.h"

class ForwardingFileSystem : public FileSystem {
  public:
    explicit ForwardingFileSystem(FileSystem& real) : real_(&real) {}

    bool exists(const std::string& path) override { return real_->exists(path); }
    bool isDirectory(const std::string& path) override { return real_->isDirectory(path); }
    std::unique_ptr<WritableFile> createNew(const std::string& path, FileError& error) override {
        return real_->createNew(path, error);
    }
    bool remove(const std::string& path, FileError& error) override {
        return real_->remove(path, error);
    }
    bool copyContents(const std::string& from, WritableFile& to, FileError& error) override {
        return real_->copyContents(from, to, error);
    }
    bool replace(const std::string& from, const std::string& to, FileError& error) override {
        return real_->replace(from, to, error);
    }
    std::vector<DirectoryFile> listFiles(const std::string& directory) override {
        return real_->listFiles(directory);
    }

  private:
    FileSystem* real_; // not owned
};
