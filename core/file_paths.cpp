/*
 * Cuts path texts into directory and name, joins them, and builds the backup and temporary paths
 * from those pieces. The work is on the text alone except in getTempDirectory, which touches the
 * disk. The cutting functions differ in whether a colon is a break and whether the first character
 * may be one, so they cannot stand in for each other.
 */
#include "core/file_paths.h"

#include <filesystem>
#include <system_error>

bool isPathSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string getDirectoryPart(std::string_view path) {
    // A colon is no break here: "D:a.chr" gives an empty directory, and so does "\a.chr", whose
    // only separator is at 0.
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
}

std::string_view fileNamePart(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string joinFilePath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !isPathSeparator(path.back()))
        path += kPathSeparator;
    path += name;
    return path;
}

bool isRelativePath(std::string_view path) {
    if (!path.empty() && isPathSeparator(path[0]))
        return false;
    const bool letter = path.size() >= 3 &&
                        ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
    // The size test inside letter comes first, so path[1] and path[2] exist when they are read.
    return !(letter && path[1] == ':' && isPathSeparator(path[2]));
}

void removeInvalidFileNameChars(std::string& name) {
    std::erase_if(name, [](char c) {
        return std::string_view("\\/:*?<>|\"").find(c) != std::string_view::npos;
    });
}

std::string backupPathFor(std::string_view targetPath) {
    const std::string_view name = fileNamePart(targetPath);
    const std::size_t dot = name.rfind('.');
    // The dot is sought in the name only, so dots in directories stay: in "a.b\c.chr" the name
    // starts at 4 and its dot is at 1, so the cut at 5 gives "a.b\c.bak".
    const std::size_t baseEnd =
        targetPath.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
    return std::string(targetPath.substr(0, baseEnd)) + ".bak";
}

std::string temporaryDirectoryPath(const std::string& sourceDirectory) {
    return joinFilePath(sourceDirectory, "temp");
}

bool getTempDirectory(const std::string& sourceDirectory, std::string& directory) {
    directory = temporaryDirectoryPath(sourceDirectory);
    std::error_code error;
    std::filesystem::create_directory(directory, error);
    // Asking afterwards covers both a folder just made and one already there; directory holds the
    // path even when the answer is false.
    return std::filesystem::is_directory(directory, error);
}

namespace {

// The last "/", "\\" or ":" after the first character, or npos.
std::size_t lastPathBreak(std::string_view path) {
    std::size_t at = path.find_last_of("/\\:");
    return at == std::string_view::npos || at == 0 ? std::string_view::npos : at;
}

} // namespace

int copyDirectoryPart(std::string_view path, std::string& directory) {
    const std::size_t at = lastPathBreak(path);
    if (at == std::string_view::npos)
        return -1;
    // A colon is kept and a separator dropped, so "D:a.chr" and "D:\a.chr" both give "D:".
    directory = path.substr(0, path[at] == ':' ? at + 1 : at);
    return 0;
}

int copyFileNamePart(std::string_view path, std::string& name) {
    const std::size_t at = lastPathBreak(path);
    name = at == std::string_view::npos ? path : path.substr(at + 1);
    return 0;
}
