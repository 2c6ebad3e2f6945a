#include "core/save_temporaries.h"

#include "core/file_paths.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kPrefix = "~vell";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kDigits = 6;
constexpr int kNameAttempts = 100;
constexpr std::chrono::hours kStaleAge{24};

bool isTemporaryName(std::string_view name) {
    if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    const std::string_view digits = name.substr(kPrefix.size(), kDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

TemporaryFile createTemporaryBeside(const std::string& targetPath, FileError& error) {
    const std::string directory = getDirectoryPart(targetPath);
    const unsigned number = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char digits[kDigits + 1];
        std::snprintf(digits, sizeof digits, "%06u", (number + attempt) % 1000000);
        const std::string name = std::string(kPrefix) + digits + std::string(kSuffix);
        TemporaryFile temporary{joinFilePath(directory, name), nullptr};
        if (fileSystem().exists(temporary.path))
            continue;
        temporary.file = fileSystem().createNew(temporary.path, error);
        return temporary;
    }
    return {};
}

void removeStaleTemporariesBeside(const std::string& targetPath) {
    const std::string directory = getDirectoryPart(targetPath);
    const auto staleBefore = std::chrono::system_clock::now() - kStaleAge;
    for (const DirectoryFile& file : fileSystem().listFiles(directory)) {
        FileError ignored;
        if (isTemporaryName(file.name) && file.modified < staleBefore)
            fileSystem().remove(joinFilePath(directory, file.name), ignored);
    }
}
