#pragma once
// A disk that fills up: the files made on it take so many bytes in all,
// then every write fails as on a full disk. The rest passes on to the real
// file system.

#include "tests/support/forwarding_file_system.h"

#include <cstddef>
#include <memory>
#include <string>

class FullDiskFileSystem : public ForwardingFileSystem {
  public:
    FullDiskFileSystem(FileSystem& real, std::size_t freeBytes)
        : ForwardingFileSystem(real), freeBytes_(freeBytes) {}

    std::unique_ptr<WritableFile> createNew(const std::string& path, FileError& error) override {
        std::unique_ptr<WritableFile> file = ForwardingFileSystem::createNew(path, error);
        return file ? std::make_unique<FillingFile>(std::move(file), freeBytes_) : nullptr;
    }

  private:
    static constexpr int kDiskFull = 112;

    class FillingFile : public WritableFile {
      public:
        FillingFile(std::unique_ptr<WritableFile> file, std::size_t& freeBytes)
            : file_(std::move(file)), freeBytes_(freeBytes) {}
        bool write(const void* data, std::size_t size, FileError& error) override {
            if (size > freeBytes_) {
                file_->write(data, freeBytes_, error);
                freeBytes_ = 0;
                error.code = kDiskFull;
                return false;
            }
            freeBytes_ -= size;
            return file_->write(data, size, error);
        }
        bool commit(FileError& error) override { return file_->commit(error); }

      private:
        std::unique_ptr<WritableFile> file_;
        std::size_t& freeBytes_; // the disk's, shared by its files
    };

    std::size_t freeBytes_;
};
