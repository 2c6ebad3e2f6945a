#pragma once
// Script menus: the ".scp" files of the source directory add commands to the
// sheet windows of their game system. A file is one command as a whole, or
// declares in its header a menu of its own ("menuitem" and "submenu", each
// item with a block of script text and an optional key). Commands take the
// ids from 1900 in the order the files and their items are found.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;

constexpr int kFirstScriptMenuCommand = 1900;
// Ids from 2000 belong to the list formats.
constexpr int kMaxScriptMenuCommands = 100;

enum ScriptMenuKeyFlag : uint8_t {
    kScriptMenuVirtualKey = 1,
    kScriptMenuShift = 4,
    kScriptMenuCtrl = 8,
    kScriptMenuAlt = 16,
};

struct ScriptMenuNode {
    enum Kind { submenu = 0, item = 1 };
    Kind kind = item;
    int commandIndex = -1; // items: the command id is 1900 plus this
    std::string text;      // as written, "&" marking the mnemonic
    std::string script;    // items: the statements
    uint8_t keyFlags = 0;
    uint16_t key = 0; // an upper-case letter or digit, or F1 to F12 as 112 to 123; 0 none
    std::vector<ScriptMenuNode> children;
    int itemCount = 0; // 1 for an item, its children's sum for a submenu
};

struct ScriptMenuEntry {
    int commandIndex = -1; // files without a menu of their own
    std::string title;     // the header's title, else the file name
    std::string fileName;
    std::vector<ScriptMenuNode> menu; // the header's menu definition, if any
};

struct ScriptMenuAccelerator {
    uint8_t flags = 0;
    uint16_t key = 0;
    uint16_t command = 0;
};

// Parses a "menuitem" or "submenu" (code, its keyword read already) at
// position into node: the position after it, or null after its message.
const char* parseScriptMenu(const char* position, int code, ScriptMenuNode& node);

// A menu item's accelerator text ("Ctrl+Shift+D"): false when it is no
// legal key (Ctrl or Alt needed; a letter, digit or F1 to F12).
bool parseMenuAccelerator(std::string_view text, uint8_t& flags, uint16_t& key);
// The caption a menu shows: the text, then a tab and the key when it has one.
std::string scriptMenuCaption(const ScriptMenuNode& node);
// The name an item's script runs under: "&&" becomes "&", other "&" go.
std::string scriptMenuItemName(std::string_view text);

// Reads every ".scp" file of the directory afresh.
void loadScriptMenus(const std::string& directory);
// The game system's entries in file order, and its keys.
const std::vector<ScriptMenuEntry>& scriptMenuEntries(std::string_view gameSystem);
const std::vector<ScriptMenuAccelerator>& scriptMenuAccelerators(std::string_view gameSystem);

// Runs the command (1900 + index) of the sheet's game system. 1, or 0 when
// it failed or no entry has that id.
int runScriptMenuCommand(CharacterSheet& sheet, int commandId);
// Runs one item: the file's body first (so that its variables and
// subroutines exist), then the item's script. 1 or 0.
int runScriptMenuItem(CharacterSheet& sheet, const std::string& fileName,
                      const std::string& itemText, const std::string& script);

// The item of the game system's menus from the file whose name, without its
// mnemonic marks and case, is the text; null when there is none.
const ScriptMenuNode* findScriptMenuItem(std::string_view gameSystem, std::string_view fileName,
                                         std::string_view name);
// What a shortcut naming a command of a script file runs: the file's menu
// item of that name, else the command as statements after the file's body,
// under the entry's name. 1 or 0.
int runScriptFileCommand(CharacterSheet& sheet, const std::string& fileName,
                         const std::string& entryName, const std::string& command);
