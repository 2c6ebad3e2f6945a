/*
 * Gives a test its own folder and makes it shellDirectories().source until destruction restores
 * the saved value, so nested instances must end in reverse order.
 */
#pragma once
// Script files on disk for the script tests: a private directory that is the
// scripts' source directory while the fixture lives.

#include "core/source_files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

class ScriptDirectory {
  public:
    ScriptDirectory() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vell_scripts_test_" + std::to_string(counter++) + "_" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(path_);
        previous_ = shellDirectories().source;
        shellDirectories().source = path_.string();
    }
    ~ScriptDirectory() {
        shellDirectories().source = previous_;
        // With an error_code a failed removal raises no filesystem exception, which would end the
        // program if it left this destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScriptDirectory(const ScriptDirectory&) = delete;
    ScriptDirectory& operator=(const ScriptDirectory&) = delete;

    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = path_ / name;
        // Binary mode keeps CR LF as given, and the temporary stream closes before the path is
        // returned.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
    std::string previous_;
};
