#pragma once
// Which section of which shortcut file fits a window, the entries the
// shortcut window lists for it (open menus with their children), and the
// argument record a menu-command entry sends with its command.

#include "shell/shortcut_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ShortcutSectionName {
    std::string file;
    std::string section;
    bool operator==(const ShortcutSectionName&) const = default;
};

// The sections tried for a list ("List") or dialog ("Dialog") window, in
// order: custom.sct under the game system's key, then the sheet's own file,
// the game system's file and the main file under the kind; in each file the
// key with the window's name, the key alone, then "Default".
std::vector<ShortcutSectionName> shortcutSectionSearch(const std::string& gameSystem,
                                                       const std::string& sheetFile,
                                                       const std::string& kind,
                                                       const std::string& windowName,
                                                       const std::string& mainFile);

// The shared sections listed before a context's own, in order.
std::vector<ShortcutSectionName> commonShortcutSections(const std::string& gameSystem,
                                                        const std::string& sheetFile,
                                                        const std::string& kind,
                                                        const std::string& mainFile);

// The name of a game system's shortcut file for its common sections: the
// characters a file name may not hold are left out.
std::string gameSystemShortcutFile(const std::string& gameSystem);

// The main shortcut file's name: the string-table entry, else "main.sct".
std::string mainShortcutFileName(const std::string& stringTableEntry);

// One line of the window's list.
struct ShortcutLine {
    const ShortcutCommand* entry;
    std::string stateSection; // where an open menu keeps its state
};

// The entries an array shows with state section S: each entry, and after an
// open menu its children with "S\menu name" (open menus inside it too).
void appendShortcutLines(
    const ShortcutEntries& entries, const std::string& stateSection,
    const std::function<bool(const std::string& section, const std::string& menu)>& isOpen,
    std::vector<ShortcutLine>& lines);

// The record a menu-command entry passes as the command's second parameter.
constexpr uint32_t kCommandArgumentsSignature = 0xAB239845u;
struct CommandArguments {
    uint32_t signature = kCommandArgumentsSignature;
    const std::vector<std::string>* arguments = nullptr; // not owned
};

// The argument's text, or null when there is none at that index.
const char* getCommandArgument(const CommandArguments* arguments, std::size_t index);
