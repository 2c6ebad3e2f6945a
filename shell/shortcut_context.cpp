/*
 * Builds ordered lists of the files and sections in which shortcuts may stand, and flattens a tree
 * of shortcut menus into lines. Both list builders go from custom.sct through the sheet's and the
 * game system's files to the main file, so a caller that stops at the first match prefers the more
 * specific file. They only make names and open no file.
 */
#include "shell/shortcut_context.h"

#include <string_view>

namespace {

constexpr const char* kCustomFile = "custom.sct";

// Goes from the narrowest section to the widest: key "sheet" and window "Main" give "sheet:Main",
// "sheet" and "Default".
void addSearch(std::vector<ShortcutSectionName>& names, const std::string& file,
               const std::string& key, const std::string& windowName) {
    names.push_back({file, key + ":" + windowName});
    names.push_back({file, key});
    names.push_back({file, "Default"});
}

void addCommon(std::vector<ShortcutSectionName>& names, const std::string& file,
               const std::string& kind) {
    // The general section comes before the one of the kind, the reverse of the order in addSearch.
    names.push_back({file, "common"});
    if (!kind.empty())
        names.push_back({file, kind + ":Common"});
}

} // namespace

std::vector<ShortcutSectionName> shortcutSectionSearch(const std::string& gameSystem,
                                                       const std::string& sheetFile,
                                                       const std::string& kind,
                                                       const std::string& windowName,
                                                       const std::string& mainFile) {
    std::vector<ShortcutSectionName> names;
    // custom.sct is one file for all game systems, so its keys carry the game system in front, as
    // in "Keep:sheet:Main".
    addSearch(names, kCustomFile, gameSystem + ":" + kind, windowName);
    if (!sheetFile.empty())
        addSearch(names, sheetFile, kind, windowName);
    addSearch(names, gameSystem + ".sct", kind, windowName);
    addSearch(names, mainFile, kind, windowName);
    return names;
}

std::vector<ShortcutSectionName> commonShortcutSections(const std::string& gameSystem,
                                                        const std::string& sheetFile,
                                                        const std::string& kind,
                                                        const std::string& mainFile) {
    std::vector<ShortcutSectionName> names;
    // Without a game system the sheet's file is left out too, even when one is given.
    bool sheetContext = !gameSystem.empty();
    if (sheetContext)
        names.push_back({kCustomFile, gameSystem + ":" + kind + ":Common"});
    addCommon(names, kCustomFile, kind);
    if (sheetContext) {
        if (!sheetFile.empty())
            addCommon(names, sheetFile, kind);
        addCommon(names, gameSystemShortcutFile(gameSystem), kind);
    }
    addCommon(names, mainFile, kind);
    return names;
}

std::string gameSystemShortcutFile(const std::string& gameSystem) {
    std::string name;
    for (char c : gameSystem) {
        // Drops control characters and those Windows forbids in file names: "A/B: C" gives "AB
        // C.sct". The cast keeps bytes above 127, which could otherwise compare as negative.
        if (std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos &&
            static_cast<unsigned char>(c) >= 32)
            name += c;
    }
    return name + ".sct";
}

std::string mainShortcutFileName(const std::string& stringTableEntry) {
    return stringTableEntry.empty() ? "main.sct" : stringTableEntry;
}

// Adds a line for each entry in the order shown, the children of an open menu right after it. The
// lines point to the entries, which must therefore outlive them.
void appendShortcutLines(
    const ShortcutEntries& entries, const std::string& stateSection,
    const std::function<bool(const std::string& section, const std::string& menu)>& isOpen,
    std::vector<ShortcutLine>& lines) {
    struct Pending {
        const ShortcutEntries* entries;
        std::size_t next;
        std::string section;
    };
    // Menus are walked with a stack of their own, not a recursion as deep
    // as the file.
    std::vector<Pending> stack{{&entries, 0, stateSection}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next >= top.entries->size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before a submenu is pushed, so the walk later resumes behind the
        // menu. The push may move the stack's elements, so top must not be used after it.
        const ShortcutCommand& entry = *(*top.entries)[top.next++];
        lines.push_back({&entry, top.section});
        // A closed menu still has its own line; only its children are skipped.
        if (entry.isMenu && isOpen(top.section, entry.name)) {
            // The path keeps apart the open states of menus with equal names in different places:
            // "Dice" inside "State" is asked for as "State\Dice".
            std::string inner = top.section + "\\" + entry.name;
            stack.push_back({&static_cast<const ShortcutMenu&>(entry).children, 0, inner});
        }
    }
}

// Null means that there is no such argument, while an empty argument gives an empty text. The
// pointer belongs to the string in the list and is good only while that string is unchanged.
const char* getCommandArgument(const CommandArguments* arguments, std::size_t index) {
    if (!arguments || !arguments->arguments || index >= arguments->arguments->size())
        return nullptr;
    return (*arguments->arguments)[index].c_str();
}
