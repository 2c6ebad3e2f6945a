/*
 * Implements the file interface on Win32 calls and turns their failures into a FileError through
 * failWithLastError. createNew hands out a WindowsFile that takes writes, directly or from
 * copyContents, and is finished with commit, which flushes and closes it. The file is opened
 * without sharing, so it must be closed before replace can move it over its target. The file
 * system object itself keeps no state between calls.
 */
#include "core/ui/windows_file_system.h"

#include "core/ui/file_search.h"
#include "core/ui/unique_handle.h"

#include <windows.h>

namespace {

constexpr DWORD kCopyPieceBytes = 65536;

// Returns false so that a caller can return the call itself. It must run before another Windows
// call can overwrite the thread's last error.
bool failWithLastError(FileError& error) {
    error.code = static_cast<int>(GetLastError());
    error.sharingViolation = error.code == ERROR_SHARING_VIOLATION;
    return false;
}

class WindowsFile : public WritableFile {
  public:
    explicit WindowsFile(HANDLE file) : file_(file) {}
    ~WindowsFile() override {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;

    bool write(const void* data, std::size_t size, FileError& error) override {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            // WriteFile takes a 32-bit count, so a larger block goes in pieces of at most 1 GiB
            // (0x40000000); after a partial write the loop continues from where it stopped.
            const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
            DWORD written = 0;
            if (!WriteFile(file_, bytes, chunk, &written, nullptr) || written == 0)
                return failWithLastError(error);
            bytes += written;
            size -= written;
        }
        return true;
    }

    // Closes the handle even when the flush failed, in which case the flush error is the one
    // reported. The handle is then marked invalid so that the destructor does not close it twice;
    // no write may follow.
    bool commit(FileError& error) override {
        const bool flushed = FlushFileBuffers(file_) != 0;
        if (!flushed)
            failWithLastError(error);
        const bool closed = CloseHandle(file_) != 0;
        file_ = INVALID_HANDLE_VALUE;
        if (flushed && !closed)
            failWithLastError(error);
        return flushed && closed;
    }

  private:
    HANDLE file_; // owned
};

std::chrono::system_clock::time_point toSystemTime(const FILETIME& time) {
    // FILETIME counts 100 ns steps from 1601, the system clock from 1970.
    constexpr long long kTicksFrom1601To1970 = 116444736000000000LL;
    // The two halves are joined in unsigned arithmetic. For example, 116444736010000000 ticks
    // leave 10000000 after the subtraction, one second past the 1970 epoch.
    const long long ticks = static_cast<long long>(
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    const std::chrono::duration<long long, std::ratio<1, 10000000>> sinceEpoch(
        ticks - kTicksFrom1601To1970);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

} // namespace

bool WindowsFileSystem::exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WindowsFileSystem::isDirectory(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::unique_ptr<WritableFile> WindowsFileSystem::createNew(const std::string& path,
                                                           FileError& error) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failWithLastError(error);
        return nullptr;
    }
    return std::make_unique<WindowsFile>(file);
}

bool WindowsFileSystem::remove(const std::string& path, FileError& error) {
    if (DeleteFileA(path.c_str()))
        return true;
    // A file that is already absent counts as removed. For other errors the saved code is put
    // back, as failWithLastError reads it from the thread.
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return true;
    SetLastError(code);
    return failWithLastError(error);
}

bool WindowsFileSystem::copyContents(const std::string& from, WritableFile& to, FileError& error) {
    HANDLE opened = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // Checked before the handle gets its owner: INVALID_HANDLE_VALUE is not null, so the
    // unique_ptr would pass it to CloseHandle.
    if (opened == INVALID_HANDLE_VALUE)
        return failWithLastError(error);
    const UniqueHandle<HANDLE, CloseHandle> file(opened);
    char buffer[kCopyPieceBytes];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
            return failWithLastError(error);
        // A successful read of 0 bytes means the end of the file. The target is not committed
        // here; that is left to the caller.
        if (read == 0)
            return true;
        if (!to.write(buffer, read, error))
            return false;
    }
}

bool WindowsFileSystem::replace(const std::string& from, const std::string& to, FileError& error) {
    // Windows refuses to replace a read-only file; Wine does not. The user
    // protected it either way.
    const DWORD attributes = GetFileAttributesA(to.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing target would
    // look read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return failWithLastError(error);
    }
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? true
               : failWithLastError(error);
}

std::vector<DirectoryFile> WindowsFileSystem::listFiles(const std::string& directory) {
    std::vector<DirectoryFile> files;
    MatchingFileSearch search;
    // An empty directory name searches the current directory.
    for (bool found = findFirstMatchingFile(directory.empty() ? "*" : directory + "\\*", 0, search);
         found; found = findNextMatchingFile(search)) {
        const WIN32_FIND_DATAA& entry = search.entry();
        // Skips subdirectories, and with them the "." and ".." entries.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(
                {entry.cFileName, toSystemTime(entry.ftLastWriteTime),
                 (static_cast<std::uintmax_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow});
    }
    return files;
}

WindowsFileSystem& windowsFileSystem() {
    static WindowsFileSystem system;
    return system;
}
