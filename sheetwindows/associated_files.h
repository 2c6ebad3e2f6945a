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

// The full path of a stored name, wherever the file lies: a relative name
// from the sheet's folder (the current folder for an untitled sheet), a full
// path as it is. Nothing for an empty name and for network and device paths,
// which a sheet from someone else must not make the program touch.
std::optional<std::string> resolveAssociatedFilePath(const CharacterSheet& sheet,
                                                     const std::string& stored,
                                                     const std::string& currentFolder);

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
struct CharacterListFiles {
    bool opened = false;
    std::vector<std::string> paths; // of the files that exist
    bool missing = false;           // some named file does not
};
CharacterListFiles readCharacterListFile(const std::string& path);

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
