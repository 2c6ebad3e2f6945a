#pragma once
// A set of character-sheet files for group work (updating, filtering,
// printing many sheets): each file once, in a list the user sees, with the
// game system all of them share.

#include "core/text_compare.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The list that shows the set: one line per file. The window code puts a
// list box behind it; tests a plain list.
struct CharacterSheet;

// The full paths of the files the sheet names as associated files that lie
// on a local drive.
std::vector<std::string> associatedSheetPaths(const CharacterSheet& sheet);

// Whether the file reads as a character sheet: of the files a sheet names,
// only those go with it into groups and prints; notes, pictures and missing
// files stay behind.
bool isCharacterSheetFile(const std::string& path);

class SheetFileLines {
  public:
    virtual ~SheetFileLines() = default;
    // Adds a line showing the text for the path; its index.
    virtual int addLine(const std::string& text, const std::string& path) = 0;
    virtual void removeLine(int index) = 0;
    virtual int lineCount() const = 0;
    // The current line, -1 when none.
    virtual int selectedLine() const = 0;
    virtual std::optional<std::string> linePath(int index) const = 0;
};

class SheetFileSet {
  public:
    SheetFileSet() = default;
    ~SheetFileSet() { detachLines(); }
    SheetFileSet(const SheetFileSet&) = delete;
    SheetFileSet& operator=(const SheetFileSet&) = delete;

    // Shows the set in the lines from now on (after detaching earlier ones);
    // the game system starts empty.
    void attachLines(std::unique_ptr<SheetFileLines> lines);
    // Removes every line, last first, and lets the lines go.
    void detachLines();

    // Adds the file (with associatedFiles, also every character sheet it
    // names as associated, and theirs). The new line's index; -1 without
    // lines, or when the file itself cannot be read; -2 when the path is in
    // the set already (in any case).
    int addSheetFile(const std::string& path, bool associatedFiles);
    void removeSheetFile(int index);
    void removeSelectedSheetFile();
    // -1 without lines.
    int getSheetFileCount() const;
    int getSelectedSheetFile() const;
    std::optional<std::string> getSheetFilePath(int index) const;
    // The game system of every file, empty once two differ.
    const std::string& fileSetGameSystem() const { return gameSystem_; }

    // Adds the files a character list file (.clist, .group) names, one per
    // line, relative to the current directory; lines starting with "?" are
    // its keywords. Missing files are reported once at the end; a file that
    // cannot be added ends the reading with a message.
    void readCharacterListFile(const void* owner, const std::string& path, bool associatedFiles);

  private:
    struct PendingSheet {
        std::string path;
        std::vector<std::string> associated;
        std::size_t next = 0;
    };

    bool enterSheetFile(const std::string& path, bool associatedFiles,
                        std::vector<PendingSheet>& pending);

    std::unique_ptr<SheetFileLines> lines_;
    std::unordered_set<std::string, TextNoCaseHash, TextNoCaseEqual> paths_;
    std::string gameSystem_;
};

// What a multi-selection open dialog gave: a directory followed by names,
// each ended by a zero byte and the list by an empty name, or one path.
struct ChosenFiles {
    std::string directory; // empty for one path
    std::vector<std::string> paths;
};
ChosenFiles splitChosenFiles(const std::string& names);
