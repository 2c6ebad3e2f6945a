#pragma once
// The files a character sheet names as belonging with it (other sheets,
// templates, group files). A name in the sheet's own folder is kept without
// its folder, so that the sheet and its files can move together.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;

// The folders names are taken from and may reach besides the sheet's own:
// an untitled sheet takes relative names from the current folder.
struct AssociatedFileFolders {
    std::string current;
    std::string source; // the program's source directory
};

// The full path of a stored name: a relative name from the sheet's folder,
// a full path as it is. Nothing when the name leads outside the sheet's
// folder and the source directory (sheets come from anyone: a stored name
// may not make the program open just any file).
std::optional<std::string> resolveAssociatedFilePath(const CharacterSheet& sheet,
                                                     const std::string& stored,
                                                     const AssociatedFileFolders& folders);

// How a chosen file is stored: its name alone when it lies in the folder of
// a titled sheet, else its whole path.
std::string makeStoredFileName(const CharacterSheet& sheet, const std::string& path);

// The path cut to the width by replacing its last folders with "\...\",
// keeping its first part and its file name; when nothing more can be cut
// the text stays as it is, even if too wide.
std::string shortenPathToWidth(std::string_view path, int width,
                               const std::function<int(std::string_view)>& measure);

// Whether the file is a group file (".clist" or ".group"), whose files are
// added in its place.
bool namesGroupFile(std::string_view path);

// The files a group file names, one a line relative to the group file's
// folder; lines starting with "?" are its keywords.
struct GroupFileContents {
    bool opened = false;
    std::vector<std::string> paths; // of the files that exist
    bool missing = false;           // some named file does not
};
GroupFileContents readCharacterListFile(const std::string& path);

// The names the associated-files dialog edits, taken from the sheet and
// given back on OK only when something changed.
class AssociatedFilesEdit {
  public:
    explicit AssociatedFilesEdit(const CharacterSheet& sheet);

    const std::vector<std::string>& names() const { return names_; }
    bool changed() const { return changed_; }

    // False when the name is empty or listed already.
    bool add(const std::string& name);
    void remove(std::size_t index);
    enum class Change { same, alreadyPresent, changed };
    // The new name takes the old one's place.
    Change change(std::size_t index, const std::string& name);
    // The sheet takes the names, and is modified, when they changed.
    void applyTo(CharacterSheet& sheet) const;

  private:
    std::vector<std::string> names_;
    bool changed_ = false;
};
