#pragma once
// Group files (".group", ".clist", ".dlist"): a set of sheet files kept
// together with the game system, template, filter and print template that go
// with them and the place of the window that shows them. Text, one line an
// item: "?keyword value" lines, then one path a line, relative to the group
// file's folder where the path lies inside it.

#include "core/text_compare.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Where the group's window was, in the screen resolution it was saved at
// (already rescaled to the reading screen when read).
struct GroupWindowPlacement {
    bool hasSize = false;
    int width = 0;
    int height = 0;
    bool hasLocation = false;
    int left = 0;
    int top = 0;
};

// The entries of a group: full paths, each once without regard to case, in
// the order they were added.
class GroupEntryList {
  public:
    // False when the path is there already.
    bool add(const std::string& fullPath);
    bool remove(const std::string& fullPath);
    bool contains(std::string_view fullPath) const { return known_.count(fullPath) != 0; }
    const std::vector<std::string>& paths() const { return paths_; }
    void clear();

  private:
    std::vector<std::string> paths_;
    std::unordered_set<std::string, TextNoCaseHash, TextNoCaseEqual> known_;
};

struct GroupFileContents {
    std::string gameSystem;
    std::string templateName;
    std::string filterName;
    std::string printTemplateName;
    GroupEntryList entries;
    GroupWindowPlacement placement;
};

struct ScreenResolution {
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
};

// The folder of a file path: what comes before its last backslash, "/" or
// ":" (a drive's colon is kept).
std::string groupDirectoryOf(const std::string& path);

// A position or size saved at another resolution, rescaled to the screen's.
int scaleByPixelsPerInch(int value, int screenPixelsPerInch, int filePixelsPerInch);

// The full path of an entry line: absolute entries as they are, others taken
// component by component from the directory ("." skipped, ".." going up).
std::string resolveGroupEntryPath(const std::string& directory, const std::string& entry);

// The form an entry is written in: relative when it lies in the directory.
std::string relativeGroupEntryPath(const std::string& directory, const std::string& path);

// Parses the text of a group file found in the directory; unknown keywords
// and malformed number lines are ignored.
void parseGroupFileText(std::string_view text, const std::string& directory,
                        const ScreenResolution& screen, GroupFileContents& group);

// The text of a group file to be written into the directory, CR LF lines.
std::string formatGroupFileText(const GroupFileContents& group, const std::string& directory,
                                const ScreenResolution& screen);

// Reads a group file; on failure shows "The file %s cannot be read." with the
// title and returns false.
bool readGroupFile(const std::string& path, const std::string& title,
                   const ScreenResolution& screen, GroupFileContents& group);

// Writes a group file through the program's safe replacement; false after
// the failure was shown, the old file untouched.
bool writeGroupFile(const std::string& path, const GroupFileContents& group,
                    const ScreenResolution& screen);
