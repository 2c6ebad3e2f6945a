/*
 * Turns a path taken from a document into its canonical form, or into nothing when it may not be
 * touched. Both public functions pass through the same steps: the raw text is tested for network
 * and device forms, a relative path is joined to its base, and then the file system resolves it.
 * The text test comes first because resolving already touches the disk or the network. Confinement
 * then compares the resolved path with each allowed directory, resolved the same way. Failures of
 * every step, exceptions included, come out as an empty optional.
 */
#include "core/confined_paths.h"

#include "core/file_paths.h"
#include "core/text_case.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kDeviceNames = {"CON", "PRN",    "AUX",
                                                          "NUL", "CONIN$", "CONOUT$"};

// "COM1" to "COM9" and "LPT1" to "LPT9".
bool isNumberedDevice(std::string_view name) {
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) &&
           name[3] >= '1' && name[3] <= '9';
}

// Windows opens the device for a part named like one, whatever follows its
// first point and whatever blanks end it.
bool isDeviceName(std::string_view part) {
    // "nul .txt" is cut at the point to "nul ", trimmed to "nul" and matched as "NUL". In a part
    // of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole name is erased
    // and matches nothing.
    std::string name(part.substr(0, part.find('.')));
    name.erase(name.find_last_not_of(' ') + 1);
    upperLocaleText(name);
    return isNumberedDevice(name) || std::ranges::find(kDeviceNames, name) != kDeviceNames.end();
}

bool hasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isNetworkOrDevicePath(std::string_view path) {
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]))
        return true;
    std::size_t colon = path.find(':');
    if (colon != std::string_view::npos) {
        // "C:\a" passes, while "C:x", "notes.txt:s" and, by its second colon, "C:\a:b" are
        // refused.
        bool leadingDrive =
            colon == 1 && hasDriveLetter(path) && path.size() > 2 && isPathSeparator(path[2]);
        if (!leadingDrive || path.find(':', colon + 1) != std::string_view::npos)
            return true;
    }
    std::size_t start = 0;
    // The bound includes path.size() so that an empty last part is still a valid substr; the next
    // start is then past the end and stops the loop.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isPathSeparator(path[end]))
            ++end;
        if (isDeviceName(path.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

bool samePart(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
    std::string x = a.string(), y = b.string();
    lowerLocaleText(x);
    lowerLocaleText(y);
    return x == y;
#else
    return a == b;
#endif
}

// Compares whole parts rather than characters, so "/data2/x" is not inside "/data". A path equal
// to the directory counts as inside. Both must already be canonical, since ".." would be compared
// as an ordinary part.
bool isInside(const fs::path& path, const fs::path& directory) {
    auto part = path.begin();
    for (const fs::path& directoryPart : directory) {
        // A trailing separator leaves an empty last part.
        if (directoryPart.empty())
            continue;
        if (part == path.end() || !samePart(*part, directoryPart))
            return false;
        ++part;
    }
    return true;
}

std::optional<fs::path> canonicalOf(const fs::path& path) {
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist: the existing front is resolved
    // and the rest only normalized.
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error || canonical.empty())
        return std::nullopt;
    return canonical;
}

std::optional<fs::path> canonicalLocalPath(std::string_view path, std::string_view baseDirectory) {
    if (path.empty() || isNetworkOrDevicePath(path))
        return std::nullopt;
    fs::path full(path);
    if (isRelativePath(path)) {
        // The base needs the same test, since a harmless relative name joined to a network
        // directory would become a network path.
        if (baseDirectory.empty() || isNetworkOrDevicePath(baseDirectory))
            return std::nullopt;
        full = fs::path(baseDirectory) / full;
    }
    return canonicalOf(full);
}

} // namespace

std::optional<std::string> localDocumentPath(std::string_view path,
                                             std::string_view baseDirectory) {
    try {
        if (std::optional<fs::path> canonical = canonicalLocalPath(path, baseDirectory))
            return canonical->string();
    } catch (const std::exception&) {
        // A name the system cannot convert names no file.
    }
    return std::nullopt;
}

std::optional<std::string> confineDocumentPath(std::string_view path,
                                               std::string_view baseDirectory,
                                               const std::vector<std::string>& allowedDirectories) {
    try {
        std::optional<fs::path> canonical = canonicalLocalPath(path, baseDirectory);
        if (!canonical)
            return std::nullopt;
        for (const std::string& directory : allowedDirectories) {
            if (directory.empty() || isNetworkOrDevicePath(directory))
                continue;
            // An allowed directory that is itself a symbolic link must be resolved too, or no
            // canonical path would match it.
            std::optional<fs::path> root = canonicalOf(directory);
            if (root && isInside(*canonical, *root))
                return canonical->string();
        }
    } catch (const std::exception&) {
        // A name the system cannot convert is no name a formula may use.
    }
    return std::nullopt;
}
