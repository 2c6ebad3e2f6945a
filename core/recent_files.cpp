/*
 * Keeps a short list of paths with the latest in front, loads and saves it through numbered
 * settings keys, and prepares a path for display in a menu. The free functions work on one shared
 * list, which readRecentFiles fills and writeRecentFiles stores and empties. Paths added before
 * the read are lost, because reading clears the list first.
 */
#include "core/recent_files.h"

#include "core/settings_store.h"
#include "core/text_compare.h"

#include <algorithm>

namespace {

constexpr const char* kRecentFilesSection = "Recent Files";
// A stored path is read up to MAX_PATH - 1 characters.
constexpr std::size_t kStoredPathBuffer = 260;
constexpr std::size_t kMaxMenuText = 254;

std::string fileKey(int index) {
    return "File" + std::to_string(index);
}

// Whether the directory is the current one or lies below it.
bool isInDirectory(std::string_view directory, std::string_view current) {
    // The character after the prefix must be a backslash, so "C:\Data2" does not count as lying in
    // "C:\Data".
    if (directory.size() < current.size() ||
        !equalTextNoCase(directory.substr(0, current.size()), current))
        return false;
    return directory.size() == current.size() || directory[current.size()] == '\\';
}

} // namespace

void RecentFileList::add(std::string_view path) {
    if (path.empty())
        return;
    auto found = std::find_if(entries_.begin(), entries_.end(), [path](const std::string& entry) {
        return equalTextNoCase(entry, path);
    });
    if (found != entries_.end()) {
        // Moves the found entry to the front and shifts those before it down by one: A, B, C with
        // C found becomes C, A, B.
        std::rotate(entries_.begin(), found, found + 1);
        return;
    }
    if (entries_.size() == static_cast<std::size_t>(kMaxRecentFiles))
        entries_.pop_back();
    entries_.insert(entries_.begin(), std::string(path));
}

void RecentFileList::read() {
    entries_.clear();
    SettingsBatch settings;
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        std::string path =
            readSetting(settings, kRecentFilesSection, fileKey(i), "", kStoredPathBuffer);
        // Skipping empty keys closes gaps: with only File0 and File2 filled, the entries get the
        // indexes 0 and 1.
        if (!path.empty())
            entries_.push_back(std::move(path));
    }
}

void RecentFileList::write() {
    SettingsBatch settings;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        writeSetting(settings, kRecentFilesSection, fileKey(static_cast<int>(i)),
                     entries_[i].c_str());
    // A second write without a read or add in between stores nothing.
    entries_.clear();
}

RecentFileList& recentFileList() {
    static RecentFileList list;
    return list;
}

void readRecentFiles() {
    recentFileList().read();
}

void writeRecentFiles() {
    recentFileList().write();
}

void addRecentFile(std::string_view path) {
    recentFileList().add(path);
}

std::string recentFileDisplayText(std::string_view path, std::string_view currentDirectory) {
    // The root directory comes with its backslash; the comparison wants none.
    if (!currentDirectory.empty() && currentDirectory.back() == '\\')
        currentDirectory.remove_suffix(1);
    const std::size_t lastBackslash = path.rfind('\\');
    // Compares only the folder part of the path. A match guarantees a backslash right after the
    // prefix, which the extra 1 removes: "C:\Data\A&B.txt" under "C:\Data" loses 8 characters and
    // ends up as "A&&B.txt".
    if (!currentDirectory.empty() && lastBackslash != std::string_view::npos &&
        isInDirectory(path.substr(0, lastBackslash), currentDirectory))
        path.remove_prefix(currentDirectory.size() + 1);
    std::string text;
    for (char c : path) {
        if (c == '&')
            text += '&';
        text += c;
    }
    // The limit applies after the doubling, so each "&" uses two of the 254 characters.
    if (text.size() > kMaxMenuText)
        text.resize(kMaxMenuText);
    return text;
}
