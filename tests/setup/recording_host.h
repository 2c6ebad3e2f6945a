#pragma once
// Answers the setup code's questions in tests and records what it showed.

#include "setup/setup_host.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ShownError {
    std::string text;
    std::string caption;
};

class RecordingHost : public SetupHost {
  public:
    void showError(const std::string& text, const std::string& caption) override {
        errors.push_back({text, caption});
    }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    bool keepSearching() override { return checksBeforeCancel < 0 || checksBeforeCancel-- > 0; }
    std::string registryDirectory(const std::string& key) override {
        auto found = registry.find(key);
        return found == registry.end() ? std::string() : found->second;
    }
    void setFileTimes(const std::string& path, std::uint64_t fileTime) override {
        fileTimes[std::filesystem::path(path).filename().string()] = fileTime;
    }

    std::vector<ShownError> errors;
    std::vector<std::string> statuses;
    std::map<std::string, std::string> registry;
    std::map<std::string, std::uint64_t> fileTimes;
    // Negative: never cancelled; else the search is cancelled after this many checks.
    int checksBeforeCancel = -1;
};

// A fresh directory under the system's temporary directory, removed again
// with everything in it.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
