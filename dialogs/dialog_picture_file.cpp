#include "dialogs/dialog_picture_file.h"

#include "core/file_paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

// The longest path the program's file calls take.
constexpr std::size_t kMaxPathLength = 259;

// A rooted path taken apart: the drive ("c:", or empty for a path rooted
// without one) and the names below the root.
struct RootedPath {
    std::string drive;
    std::vector<std::string> names;
};

char lowerAscii(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// File systems fold case only for ASCII letters here: a stricter match than
// the user's locale, so that no other directory passes for this one.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool isReservedDeviceName(std::string_view name) {
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    std::transform(base.begin(), base.end(), base.begin(), lowerAscii);
    static constexpr std::array<std::string_view, 6> kDevices = {"con", "prn",    "aux",
                                                                 "nul", "conin$", "conout$"};
    if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end())
        return true;
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
           std::isdigit(static_cast<unsigned char>(base[3]));
}

// Windows drops trailing dots and blanks, so "a." would be another name for
// "a"; such names, the reserved ones and characters no name holds are
// refused.
bool isAcceptableName(std::string_view name) {
    if (name.back() == '.' || name.back() == ' ' || isReservedDeviceName(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 ||
               std::string_view(":*?\"<>|").find(c) != std::string_view::npos;
    });
}

// Resolves "." and ".." in the path below its root; nothing when a ".."
// climbs above the root or a name is not acceptable.
std::optional<RootedPath> parseRooted(std::string_view path) {
    RootedPath parsed;
    if (hasDrive(path)) {
        parsed.drive = {lowerAscii(path[0]), ':'};
        path.remove_prefix(2);
    }
    if (path.empty() || !isPathSeparator(path.front()))
        return std::nullopt;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isPathSeparator(path[end]))
            ++end;
        const std::string_view name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            if (parsed.names.empty())
                return std::nullopt;
            parsed.names.pop_back();
            continue;
        }
        if (!isAcceptableName(name))
            return std::nullopt;
        parsed.names.emplace_back(name);
    }
    return parsed;
}

bool isNetworkOrDevicePath(std::string_view path) {
    return path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
}

bool liesInside(const RootedPath& path, const RootedPath& directory) {
    if (!sameName(path.drive, directory.drive) || path.names.size() <= directory.names.size())
        return false;
    return std::equal(directory.names.begin(), directory.names.end(), path.names.begin(),
                      [](const std::string& a, const std::string& b) { return sameName(a, b); });
}

std::optional<RootedPath> parseDirectory(const std::string& directory) {
    if (directory.empty() || isNetworkOrDevicePath(directory))
        return std::nullopt;
    return parseRooted(directory);
}

std::string formatPath(const RootedPath& path) {
    std::string text = path.drive;
    for (const std::string& name : path.names) {
        text += kPathSeparator;
        text += name;
    }
    return text;
}

// The name as a rooted path: relative names below the source directory, a
// name rooted without a drive on the source directory's drive.
std::optional<std::string> anchoredPath(const std::string& name,
                                        const std::string& sourceDirectory) {
    if (name.empty() || isNetworkOrDevicePath(name))
        return std::nullopt;
    if (hasDrive(name))
        return name.size() > 2 && isPathSeparator(name[2]) ? std::optional(name) : std::nullopt;
    if (isPathSeparator(name.front()))
        return (hasDrive(sourceDirectory) ? sourceDirectory.substr(0, 2) : std::string()) + name;
    if (sourceDirectory.empty())
        return std::nullopt;
    return sourceDirectory + kPathSeparator + name;
}

} // namespace

std::optional<std::string> resolveDialogPictureFile(const std::string& name,
                                                    const std::string& sourceDirectory,
                                                    const std::string& sheetDirectory) {
    const std::optional<std::string> anchored = anchoredPath(name, sourceDirectory);
    if (!anchored)
        return std::nullopt;
    const std::optional<RootedPath> path = parseRooted(*anchored);
    if (!path)
        return std::nullopt;
    for (const std::string* directory : {&sourceDirectory, &sheetDirectory}) {
        const std::optional<RootedPath> container = parseDirectory(*directory);
        if (container && liesInside(*path, *container)) {
            std::string resolved = formatPath(*path);
            if (resolved.size() > kMaxPathLength)
                return std::nullopt;
            return resolved;
        }
    }
    return std::nullopt;
}

std::optional<std::string> sourceRelativeFileName(const std::string& path,
                                                  const std::string& sourceDirectory) {
    std::string_view directory = sourceDirectory;
    while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/'))
        directory.remove_suffix(1);
    if (directory.empty() || path.size() <= directory.size() + 1 ||
        !sameName(directory, std::string_view(path).substr(0, directory.size())))
        return std::nullopt;
    const char separator = path[directory.size()];
    if (separator != '\\' && separator != '/')
        return std::nullopt;
    return path.substr(directory.size() + 1);
}
