/*
 * Creates and sweeps up the temporary files that stand beside a file being saved. Creation builds
 * a name from the wall-clock second and a serial and opens the first such name that is not taken;
 * the sweep lists the same directory, parses each name back into its time and removes those old
 * enough. Both rest on the same name constants, so the builder and the parser of names must change
 * together.
 */
#include "core/save_temporaries.h"

#include "core/file_paths.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::system_clock;
using Seconds = std::chrono::seconds;

constexpr std::string_view kPrefix = "~vell";
constexpr std::string_view kSuffix = ".tmp";
constexpr char kSerialMark = '_';
constexpr std::size_t kStampDigits = 10; // seconds since 1970
constexpr std::size_t kSerialDigits = 4;
constexpr unsigned kSerials = 10000;
constexpr int kNameAttempts = 100;
constexpr std::chrono::hours kStaleAge{24};

// Nothing this process made can be older than this.
const Clock::time_point processStart = std::chrono::floor<Seconds>(Clock::now());

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<Clock::time_point> temporaryFileStamp(std::string_view name) {
    // The length is checked first so that the fixed offsets below stay inside the name: 5 + 10 + 1
    // + 4 + 4 = 24 characters.
    if (name.size() != kPrefix.size() + kStampDigits + 1 + kSerialDigits + kSuffix.size() ||
        !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view stamp = name.substr(kPrefix.size(), kStampDigits);
    const std::string_view serial = name.substr(kPrefix.size() + kStampDigits + 1, kSerialDigits);
    if (name[kPrefix.size() + kStampDigits] != kSerialMark || !allDigits(stamp) ||
        !allDigits(serial))
        return std::nullopt;
    long long seconds = 0;
    // The result needs no check: the stamp is known to be ten digits, which fit a long long.
    std::from_chars(stamp.data(), stamp.data() + stamp.size(), seconds);
    return Clock::time_point(Seconds(seconds));
}

std::string zeroPadded(std::string digits, std::size_t width) {
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string temporaryName(Clock::time_point made, unsigned serial) {
    const auto seconds = std::chrono::duration_cast<Seconds>(made.time_since_epoch()).count();
    return std::string(kPrefix) + zeroPadded(std::to_string(seconds), kStampDigits) + kSerialMark +
           zeroPadded(std::to_string(serial % kSerials), kSerialDigits) + std::string(kSuffix);
}

} // namespace

TemporaryFile createTemporaryBeside(const std::string& targetPath, FileError& error) {
    const std::string directory = getDirectoryPart(targetPath);
    const Clock::time_point now = Clock::now();
    // Only varies the first serial tried; temporaryName takes it modulo 10000, so 1230421 gives
    // "0421".
    const unsigned serial =
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        TemporaryFile temporary{
            joinFilePath(directory, temporaryName(now, serial + static_cast<unsigned>(attempt))),
            nullptr};
        if (fileSystem().exists(temporary.path))
            continue;
        // A taken name moves on to the next serial, but a failed creation ends the search and
        // leaves its error to the caller.
        temporary.file = fileSystem().createNew(temporary.path, error);
        return temporary;
    }
    return {};
}

void removeStaleTemporariesBeside(const std::string& targetPath) {
    const std::string directory = getDirectoryPart(targetPath);
    // The earlier limit wins: a process started 30 hours ago removes only what is older than its
    // start, one started an hour ago what is older than 24 hours.
    const Clock::time_point staleBefore = std::min(Clock::now() - kStaleAge, processStart);
    for (const DirectoryFile& file : fileSystem().listFiles(directory)) {
        const std::optional<Clock::time_point> made = temporaryFileStamp(file.name);
        FileError ignored;
        if (made && *made < staleBefore)
            fileSystem().remove(joinFilePath(directory, file.name), ignored);
    }
}
