#pragma once
// Shortcut files (.sct): sections of entries that the shortcut window shows
// beside the MDI area. An entry runs a program command, a script text or a
// script file, or is a menu that groups further entries.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class ShortcutTokenKind : int32_t {
    menu = 0,
    endmenu = 1,
    menuitem = 2,
    command = 3,
    script = 4,
    sectionHeader = 5,
    word = 6,
    commandList = 7,
    endOfFile = 8,
    semicolon = 10,
    colon = 11,
};

struct ShortcutToken {
    ShortcutTokenKind kind = ShortcutTokenKind::endOfFile;
    std::string text;
};

// The state of reading one file: its text, where reading stands, the path
// for messages and the line counter (messages show it plus one).
struct ShortcutLexer {
    std::string_view text;
    std::size_t position = 0;
    std::string path;
    int line = 0;
};

enum class ShortcutKind : unsigned char { menu, menuItem, inlineScript, scriptFile };

struct ShortcutCommand {
    explicit ShortcutCommand(ShortcutKind kind) : kind(kind), isMenu(kind == ShortcutKind::menu) {}
    virtual ~ShortcutCommand() = default;

    ShortcutKind kind;
    std::string name;
    bool isMenu;
    int32_t level = 0; // 0 in a section, one more inside each menu
};

using ShortcutEntries = std::vector<std::unique_ptr<ShortcutCommand>>;

struct ShortcutMenu : ShortcutCommand {
    ShortcutMenu() : ShortcutCommand(ShortcutKind::menu) {}
    // Menus may nest deeply: their children are taken apart one level at a
    // time, never by a recursion as deep as the file makes it.
    ~ShortcutMenu() override;

    ShortcutEntries children;
    std::string settingsSection; // keeps the open state; set when shown
    bool expanded = true;
};

struct ShortcutMenuItem : ShortcutCommand {
    ShortcutMenuItem() : ShortcutCommand(ShortcutKind::menuItem) {}
    int32_t commandId = -1;
    std::vector<std::string> arguments;
};

struct ShortcutInlineScript : ShortcutCommand {
    ShortcutInlineScript() : ShortcutCommand(ShortcutKind::inlineScript) {}
    std::string scriptText;
};

struct ShortcutScriptFile : ShortcutCommand {
    ShortcutScriptFile() : ShortcutCommand(ShortcutKind::scriptFile) {}
    std::string scriptFile;
    std::string command; // empty after ";"
};

struct ShortcutSection {
    std::string name; // as written in the header
    ShortcutEntries entries;
};

struct ShortcutFile {
    std::string name; // the file as named, not its path
    // By the section name in lower case; a later section of one name wins.
    std::unordered_map<std::string, std::unique_ptr<ShortcutSection>> sections;

    const ShortcutSection* findSection(std::string_view sectionName) const;
};

// Reads the next token; false after a lexical error (already reported).
bool readShortcutToken(ShortcutLexer& lexer, ShortcutToken& token);

// Reads a file's text into the empty file. False when an error between
// sections stopped it; true otherwise, also when an error inside a section
// did (what was read before it stays).
bool parseShortcutText(ShortcutFile& file, std::string_view text, const std::string& path);

// Reads the file at path (text mode). False when it cannot be opened, or as
// parseShortcutText.
bool loadShortcutFile(ShortcutFile& file, const std::string& path);

// The command id of a command name, without regard to case; -1 when the
// name is not in the table.
int32_t findMenuCommandId(std::string_view name);

// Menus may not nest deeper than this.
constexpr int kMaxShortcutMenuDepth = 100;
