/*
 * Makes a randomly named directory for one extraction and deletes it with its contents afterwards.
 */
#include "setup/extraction_directory.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 100;

std::string randomSuffix(std::mt19937& generator) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<int> pick(0, 35);
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += digits[pick(generator)];
    return suffix;
}

} // namespace

std::string createExtractionDirectory(const std::string& base) {
    std::random_device seed;
    std::mt19937 generator(seed());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        fs::path candidate = fs::path(base) / ("update-" + randomSuffix(generator));
        std::error_code error;
        // create_directory reports false when the name already existed, so
        // a directory planted there in advance is never taken over.
        if (fs::create_directory(candidate, error))
            return candidate.string();
        // Only a taken name is worth another try; other errors, such as a missing base directory,
        // would come back for every name. An existing directory may also give false with no error
        // set, and the loop then goes on.
        if (error && error != std::errc::file_exists)
            return {};
    }
    return {};
}

void removeTempDirectory(const std::string& directory) {
    std::error_code error;
    // With the error argument a failure does not throw, and some of the contents may remain.
    fs::remove_all(directory, error);
}
