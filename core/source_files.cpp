/*
 * Finds data files by trying a name in the source directory and then in the program directory.
 * Both directories sit in one shared object, which has to be filled through shellDirectories()
 * before a lookup. Each existence test goes through one replaceable function, so a substitute set
 * there governs every lookup here.
 */
#include "core/source_files.h"

#include "core/text_compare.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

bool fileExistsOnDisk(const std::string& path) {
    // With an error_code, a query that fails counts as "not there" instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

FileExistsCheck& fileExistsCheck() {
    static FileExistsCheck check = fileExistsOnDisk;
    return check;
}

} // namespace

ShellDirectories& shellDirectories() {
    static ShellDirectories directories;
    return directories;
}

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

void setFileExistsCheck(FileExistsCheck check) {
    // An empty check restores the disk test, since calling an empty std::function would throw.
    fileExistsCheck() = check ? std::move(check) : FileExistsCheck(fileExistsOnDisk);
}

bool sourceFileExists(const std::string& path) {
    return fileExistsCheck()(path);
}

int locateSourceFile(std::string_view name, std::string& path, std::string* directory) {
    const ShellDirectories& directories = shellDirectories();
    path = joinPath(directories.source, name);
    if (fileExistsCheck()(path)) {
        if (directory)
            *directory = directories.source;
        return 1;
    }
    // The same directory under another case would only repeat the miss; directory is left
    // unwritten here.
    if (equalTextNoCase(directories.source, directories.program))
        return 0;
    if (directory)
        *directory = directories.source;
    // Built apart from path, so that a second miss still leaves the source-directory candidate in
    // path.
    std::string programPath = joinPath(directories.program, name);
    if (!fileExistsCheck()(programPath))
        return 0;
    path = std::move(programPath);
    if (directory)
        *directory = directories.program;
    return 1;
}

int locateSourceFileInto(std::string_view name, char* buffer, std::size_t bufferSize,
                         std::string* directory) {
    std::string path;
    int found = locateSourceFile(name, path, directory);
    if (bufferSize > 0) {
        // One byte is kept for the terminator: a bufferSize of 4 takes 3 characters.
        std::size_t length = std::min(path.size(), bufferSize - 1);
        std::memcpy(buffer, path.data(), length);
        buffer[length] = '\0';
    }
    return found;
}
