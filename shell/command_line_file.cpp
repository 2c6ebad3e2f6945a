/*
 * Turns the raw command line into a path and a print flag. The switch is cut off first, then
 * blanks, then quotes, so in /p "My Sheet.chr" the quotes are at the ends when they are looked
 * for.
 */
#include "shell/command_line_file.h"

#include "core/file_paths.h"

#include <cctype>

namespace {

// isspace is undefined for negative values, which a plain char above 127 can be, hence the cast.
bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A path the shell quoted because it holds blanks.
std::string_view unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// "c:name" stays with the drive's own current folder.
bool namesDrive(std::string_view path) {
    return path.find(':') != std::string_view::npos;
}

} // namespace

CommandLineFile readCommandLineFile(std::string_view commandLine, std::string_view startFolder) {
    CommandLineFile file;
    std::string_view line = trimmed(commandLine);
    if (line.starts_with("/p")) {
        file.print = true;
        line.remove_prefix(2);
    }
    const std::string_view name = unquoted(trimmed(line));
    // An empty name stays empty, so a command line without a file yields an empty path and not the
    // start folder.
    if (!name.empty() && isRelativePath(name) && !namesDrive(name) && !startFolder.empty())
        file.path = joinFilePath(startFolder, name);
    else
        file.path = std::string(name);
    return file;
}
