/*
 * Creates and removes the scratch directories of the setup tests and writes and reads files as raw
 * bytes.
 */
#include "tests/setup/recording_host.h"

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
    std::random_device random;
    // create_directory returns false if the directory already exists, so another number is drawn
    // until a new one is made.
    do {
        path_ = fs::temp_directory_path() / ("vell-setup-test-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
}

ScratchDirectory::~ScratchDirectory() {
    // Taking an error code keeps remove_all from throwing in the destructor when a file cannot be
    // deleted.
    std::error_code error;
    fs::remove_all(path_, error);
}

fs::path ScratchDirectory::write(const std::string& name, const std::string& content) const {
    fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
