#pragma once
// The files the user worked with last, most recent first: read from the
// settings at start-up, kept while the program runs, written back at exit.

#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxRecentFiles = 8;

// The list itself, apart from the program's one, so that it can be tested.
class RecentFileList {
  public:
    // Puts the path at the top. A path already listed (whatever its letter
    // case) moves there as it was stored; a new one pushes out the oldest
    // when the list is full. An empty path changes nothing.
    void add(std::string_view path);
    // Replaces the list with the non-empty "File0".."File7" of the settings.
    void read();
    // Stores the entries as "File0".. and empties the list; keys after the
    // last entry keep what they held.
    void write();

    const std::vector<std::string>& entries() const { return entries_; }

  private:
    std::vector<std::string> entries_;
};

// The program's list.
RecentFileList& recentFileList();
void readRecentFiles();
void writeRecentFiles();
void addRecentFile(std::string_view path);

// How a menu shows the path: without the current directory when the file
// lies in it or below it, "&" doubled so that it shows, cut to the length a
// menu item takes.
std::string recentFileDisplayText(std::string_view path, std::string_view currentDirectory);
