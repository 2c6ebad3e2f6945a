#pragma once
// Where the program finds its data files: the source directory first, then
// the directory of the program itself.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The two directories, set at start-up.
struct ShellDirectories {
    std::string program; // where vell.exe lives
    std::string source;  // where data files are looked for first
};

ShellDirectories& shellDirectories();

// "dir\name"; no second backslash when dir already ends with one; the name
// alone when dir is empty.
std::string joinPath(std::string_view directory, std::string_view name);

// Whether a file exists; tests replace it.
using FileExistsCheck = std::function<bool(const std::string&)>;
void setFileExistsCheck(FileExistsCheck check);
bool sourceFileExists(const std::string& path);

// 1 when the name is found in the source directory or, when that differs
// from the program directory, in the program directory; path and directory
// (when asked for) tell where. 0 when in neither: path is then the
// source-directory candidate, and directory the source directory when the
// two directories differ.
int locateSourceFile(std::string_view name, std::string& path, std::string* directory);

// As locateSourceFile, with the path cut into a buffer (always terminated).
int locateSourceFileInto(std::string_view name, char* buffer, std::size_t bufferSize,
                         std::string* directory);
