#pragma once
// The update information: ini-like text of sections and key-value entries
// carried as the payload's first record.

#include <cstddef>
#include <string>
#include <vector>

class ScrambledFile;

struct UpdateInfoEntry {
    std::string key;
    std::string value;
    std::string line;
};

struct UpdateInfoSection {
    std::string name;
    std::vector<UpdateInfoEntry> entries;
};

class UpdateInfo {
  public:
    // Adds every line from the file's position to its end; returns 1.
    int parse(ScrambledFile& file);
    void parseLine(const std::string& line);

    bool empty() const { return sections_.empty(); }
    const UpdateInfoSection* findUpdateInfoSection(const std::string& name) const;
    std::string getUpdateInfoValue(const std::string& section, const std::string& key,
                                   const std::string& fallback) const;
    std::size_t entryCount(const std::string& section) const;
    // The whole line of entry i, or none past the end.
    const std::string* entryLine(const std::string& section, std::size_t index) const;

  private:
    std::vector<UpdateInfoSection> sections_;
    std::size_t current_ = kNoSection;
    static constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
};

// One line without its line feed (and a carriage return before it); false at
// the end of the file when nothing was read.
bool readUpdateInfoLine(ScrambledFile& file, std::string& line);
