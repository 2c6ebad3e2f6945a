#pragma once
// A folder in the temporary directory for one test run: several builds of
// the suite can run on one machine at once, so a fixed name would let one
// run remove the files another is working on.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

inline std::filesystem::path scratchFolder(std::string_view name) {
    return std::filesystem::path(testing::TempDir()) /
           (std::string(name) + "-" + std::to_string(std::random_device{}()));
}
