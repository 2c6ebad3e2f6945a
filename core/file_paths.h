#pragma once
// Path texts as the program writes them: drive letters, backslashes (slashes
// are read as well), the temporary directory below the source directory.

#include <string>
#include <string_view>

// The separator the program puts between a directory and a name. The native
// build (tests only) uses its own system's.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

bool isPathSeparator(char c);

// The text before the last backslash or slash; empty when there is none.
std::string getDirectoryPart(std::string_view path);
// The name after the last backslash, slash or drive colon.
std::string_view fileNamePart(std::string_view path);
// The text before the last "/", "\" or ":" found after the first character;
// a ":" stays ("D:a.chr" gives "D:"). 0, or -1 when there is none.
int copyDirectoryPart(std::string_view path, std::string& directory);
// The text after the last "/", "\" or ":"; the whole path when there is
// none after the first character. Always 0.
int copyFileNamePart(std::string_view path, std::string& name);
// Directory and name joined by the separator; a name alone when the
// directory is empty.
std::string joinFilePath(std::string_view directory, std::string_view name);

// False for "\data", "c:\data" and "c:/data"; true for "data\x" and "c:data".
bool isRelativePath(std::string_view path);

// Removes \ / : * ? < > | and the double quote.
void removeInvalidFileNameChars(std::string& name);

// The target's name with the extension ".bak", beside it.
std::string backupPathFor(std::string_view targetPath);

// "temp" below the source directory, where the program puts the files it
// hands to other programs. Only named: the folder is made when the first such
// file needs it, so that it does not stand among the user's files for nothing.
std::string temporaryDirectoryPath(const std::string& sourceDirectory);

// The temporary directory, created when missing. False when it neither exists
// nor can be made.
bool getTempDirectory(const std::string& sourceDirectory, std::string& directory);
