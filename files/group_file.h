#pragma once
// Group files (".group", ".clist", ".dlist"): a set of sheet files kept
// together with the game system, template, filter and print template that go
// with them and the place of the window that shows them. Text, one line an
// item: "?keyword value" lines, then one path a line, relative to the group
// file's folder where the path lies inside it.

#include "core/text_compare.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// More entries than any group of sheets has: a file that lists more is
// refused, and the group window takes no more.
constexpr std::size_t kMaxGroupEntries = 100000;

// The entries of a group: full paths, each once without regard to case, in
// the order they were added. A group of many short lines stays a few bytes
// an entry beyond its text: the entries share one buffer, and a path inside
// the list's folder keeps only what follows the folder.
class GroupEntryList {
  public:
    // Entries are resolved from the folder, as its group file lists them.
    explicit GroupEntryList(const std::string& directory = {});

    // False when the path is there already (or the list holds more than
    // any group may).
    bool add(std::string_view fullPath);
    // Adds entry lines of the group file, each resolved as
    // resolveGroupEntryPath does, unless its path is there already.
    void addEntryLines(std::span<const std::string_view> lines);
    // The most lines addEntryLines takes at once.
    static constexpr std::size_t kLineBatch = 16;
    bool contains(std::string_view fullPath) const;
    // Makes room for that many entries whose paths after the folder take
    // about that many bytes, so that a long list is not moved as it grows.
    void reserve(std::size_t entries, std::size_t tailBytes);
    // The bytes of every full path together.
    std::size_t pathBytes() const;
    std::size_t size() const { return entries_.size(); }
    std::string path(std::size_t index) const;
    std::vector<std::string> paths() const;
    // Calls visit with each full path in order, the text lasting until the
    // next call: a walk over every entry allocates once.
    template <typename Visit>
    void forEachPath(Visit&& visit) const {
        std::string full;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            full.clear();
            appendPath(i, full);
            visit(std::string_view(full));
        }
    }

  private:
    struct Entry {
        std::uint32_t tailStart; // in tails_
        std::uint32_t prefix;    // the bytes of the folder the path begins with
    };
    std::string_view tail(std::size_t index) const;
    void appendPath(std::size_t index, std::string& out) const;
    // The slot of the entry with that path, or the free slot it would take.
    std::size_t findSlot(std::string_view fullPath, std::uint32_t hash) const;
    bool addSplit(std::uint32_t prefix, std::string_view tail);
    // fullPath_ holds the path: folder_'s first prefix bytes and the tail.
    bool addHashed(std::uint32_t prefix, std::string_view tail, std::uint32_t hash);
    // Grows the index, doubling, until it fits that many entries.
    void fitIndex(std::size_t entries);
    void resizeIndex(std::size_t slots);

    std::string folder_; // with backslashes
    std::string tails_;
    std::vector<Entry> entries_;
    // Open addressing over the entries, a slot a word so that a long list's
    // index stays small: 1 + the entry's index in the low bits (0 when free),
    // high bits of the path's hash above them, so that a probe rarely reads a
    // path that is not the one looked for.
    std::vector<std::uint32_t> slots_;
    // Reused while adding, so that reading allocates rarely.
    std::string fullPath_;
    struct ResolvedLine {
        std::uint32_t prefix = 0;
        std::uint32_t hash = 0;
        std::string tail;
    };
    std::array<ResolvedLine, kLineBatch> batch_;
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
// and malformed number lines are ignored. False when the file lists more than
// kMaxGroupEntries files.
bool parseGroupFileText(std::string_view text, const std::string& directory,
                        const ScreenResolution& screen, GroupFileContents& group);

// The text of a group file to be written into the directory, CR LF lines.
std::string formatGroupFileText(const GroupFileContents& group, const std::string& directory,
                                const ScreenResolution& screen);

// Reads a group file; on failure shows "The file %s cannot be read." with the
// title (and why, when it lists too many files) and returns false.
bool readGroupFile(const std::string& path, const std::string& title,
                   const ScreenResolution& screen, GroupFileContents& group);

// Writes a group file through the program's safe replacement; false after
// the failure was shown, the old file untouched.
bool writeGroupFile(const std::string& path, const GroupFileContents& group,
                    const ScreenResolution& screen);
