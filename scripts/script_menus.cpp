/*
 * Turns the menu definitions in script file headers into numbered commands and keys for each game
 * system, and runs the command a user picks. loadScriptMenus reads the headers, stores the entries
 * in one map shared by the code here, and numbers them once all are in. The lookups hand out
 * references and pointers into that map, which the next load makes invalid. A command goes from
 * its id to an entry, and then to runScriptMenuItem, which reads the file from disk again and runs
 * its body before the item's own script.
 */
#include "scripts/script_menus.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/symbol_table.h"
#include "scripts/script_file.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

namespace {

constexpr std::size_t kMaxAcceleratorText = 127;
constexpr std::size_t kMaxModifierWord = 63;
constexpr std::size_t kMaxTitle = 63;
// A header is outside input: it may declare this many menu entries at most.
constexpr std::size_t kMaxMenuNodes = 1000;
constexpr int kFirstFunctionKey = 112; // F1

struct GameSystemMenus {
    std::vector<ScriptMenuEntry> entries;
    std::vector<ScriptMenuAccelerator> accelerators;
};

using MenuMap = std::unordered_map<std::string, GameSystemMenus, TextNoCaseHash, TextNoCaseEqual>;

MenuMap& menuMap() {
    static MenuMap map;
    return map;
}

void reportBadKey(std::string_view key, std::string_view item) {
    showMessageCaption(nullptr, "Malformed Key", kMessageExclamation,
                       "The keypress '%.*s' for menu item %.*s is not a legal keypress for a menu "
                       "accelerator.\r\n\r\nKeypress should be in the form 'Alt+Ctrl+Shift+K'. Alt "
                       "or Ctrl must be specified. Only letters, numbers and function keys are "
                       "allowed.",
                       static_cast<int>(key.size()), key.data(), static_cast<int>(item.size()),
                       item.data());
}

// The text runs up to ',' or '{'; after a comma comes the key, up to '{'. The script is then
// scanned token by token and ends at the first closing brace token, with no count of nested
// braces. A key that doesn't parse fails the whole item.
const char* parseMenuItem(const char* position, ScriptMenuNode& node) {
    node.kind = ScriptMenuNode::item;
    node.itemCount = 1;
    char found = 0;
    position = scanToDelimiter(position, node.text, kScriptBufferSize, ",{", &found);
    if (position == nullptr)
        return nullptr;
    node.text = trimWhiteSpace(node.text);
    if (found == ',') {
        std::string key;
        position = scanToDelimiter(position, key, kScriptBufferSize, "{", &found);
        if (position == nullptr)
            return nullptr;
        key = trimWhiteSpace(key);
        if (key.size() > kMaxAcceleratorText ||
            !parseMenuAccelerator(key, node.keyFlags, node.key)) {
            reportBadKey(key, node.text);
            return nullptr;
        }
    }
    // The stored script leaves out both braces: for "{ a = 1; }" it is "a = 1; ", from the first
    // non-blank to just before the closing brace. tokenStart is taken before each read because
    // readToken returns the position after the token.
    const char* start = skipBlanks(position);
    std::string token;
    for (;;) {
        const char* tokenStart = skipBlanks(position);
        int code = 0;
        position = readToken(position, token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (code == kScriptCloseBrace) {
            node.script.assign(start, tokenStart);
            return position;
        }
        if (code == kScriptEndOfText) {
            showMessageCaption(nullptr, "Malformed Script", kMessageExclamation,
                               "The terminating '}' is missing from the menuitem script.");
            return nullptr;
        }
    }
}

const char* readSubmenuText(const char* position, ScriptMenuNode& node) {
    node.kind = ScriptMenuNode::submenu;
    position = scanToDelimiter(position, node.text, kScriptBufferSize, ";");
    node.text = trimWhiteSpace(node.text);
    return position;
}

// Submenus nest as deeply as the file says: walked with a stack of our own.
const char* parseSubmenu(const char* position, ScriptMenuNode& root) {
    position = readSubmenuText(position, root);
    // Pointers into the children vectors stay good here: a vector grows only while its owner is on
    // top of the stack, and by then the children pushed earlier have been popped.
    std::vector<ScriptMenuNode*> open{&root};
    // The root counts as the first node, so 999 nested entries pass and the 1000th fails.
    std::size_t nodes = 1;
    std::string token;
    while (position != nullptr && !open.empty()) {
        int code = 0;
        position = readToken(position, token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        ScriptMenuNode& parent = *open.back();
        // Inner submenus close before outer ones, so each child's count is final here and one
        // level of adding is enough: two items and a submenu of three make 5.
        if (code == kScriptEndsubmenu) {
            parent.itemCount = 0;
            for (const ScriptMenuNode& child : parent.children)
                parent.itemCount += child.itemCount;
            open.pop_back();
            continue;
        }
        if (code == kScriptSemicolon)
            continue;
        if ((code == kScriptMenuitem || code == kScriptSubmenu) && ++nodes > kMaxMenuNodes) {
            scriptError("Too many menu entries (more than %d)", static_cast<int>(kMaxMenuNodes));
            return nullptr;
        }
        if (code == kScriptMenuitem) {
            position = parseMenuItem(position, parent.children.emplace_back());
        } else if (code == kScriptSubmenu) {
            ScriptMenuNode& child = parent.children.emplace_back();
            position = readSubmenuText(position, child);
            open.push_back(&child);
        } else {
            showMessageCaption(nullptr, "Missing Command", kMessageExclamation,
                               "The endsubmenu command was never found.");
            return nullptr;
        }
    }
    return position;
}

// Numbers the items of a menu in order, collecting their keys.
void assignScriptMenuIds(std::vector<ScriptMenuNode>& menu, int& next,
                         std::vector<ScriptMenuAccelerator>& keys) {
    std::vector<std::pair<std::vector<ScriptMenuNode>*, std::size_t>> walk{{&menu, 0}};
    while (!walk.empty()) {
        // Both names refer into walk's last element, so index moves on before the emplace_back
        // below, which may move the elements. node lies in the menu itself and isn't affected.
        auto& [nodes, index] = walk.back();
        if (index >= nodes->size()) {
            walk.pop_back();
            continue;
        }
        ScriptMenuNode& node = (*nodes)[index++];
        if (node.kind == ScriptMenuNode::submenu) {
            walk.emplace_back(&node.children, 0);
            continue;
        }
        // Items past the hundredth keep commandIndex -1 and add no key. next runs on across the
        // entries of one game system, so the limit is for the system, not for a file.
        if (next >= kMaxScriptMenuCommands)
            continue;
        node.commandIndex = next++;
        if (node.key != 0)
            keys.push_back({node.keyFlags, node.key,
                            static_cast<uint16_t>(kFirstScriptMenuCommand + node.commandIndex)});
    }
}

// The first item, depth first, that matches.
template <typename Matches>
const ScriptMenuNode* findItem(const std::vector<ScriptMenuNode>& menu, Matches matches) {
    std::vector<const ScriptMenuNode*> pending;
    // Pushed last to first, so that the stack gives them back in menu order.
    for (auto node = menu.rbegin(); node != menu.rend(); ++node)
        pending.push_back(&*node);
    while (!pending.empty()) {
        const ScriptMenuNode* node = pending.back();
        pending.pop_back();
        if (node->kind == ScriptMenuNode::item && matches(*node))
            return node;
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.push_back(&*child);
    }
    return nullptr;
}

std::string gameSystemOf(const CharacterSheet& sheet) {
    return sheet.gameSystem != nullptr ? sheet.gameSystem->name : sheet.gameSystemName;
}

} // namespace

const char* parseScriptMenu(const char* position, int code, ScriptMenuNode& node) {
    if (code == kScriptMenuitem)
        return parseMenuItem(position, node);
    if (code == kScriptSubmenu)
        return parseSubmenu(position, node);
    showMessage("Unknown token type found for submenu");
    return nullptr;
}

// Each word before a '+' or '-' must be a modifier, and what is left after the last one is the
// key. "Ctrl+Shift+D" gives flags 8 + 4 + 1 = 13 and key 68. When it returns false, key is 0 but
// flags may hold the modifiers read so far.
bool parseMenuAccelerator(std::string_view text, uint8_t& flags, uint16_t& key) {
    flags = 0;
    key = 0;
    std::size_t split;
    while ((split = text.find_first_of("+-")) != std::string_view::npos) {
        const std::string word = trimWhiteSpace(text.substr(0, split));
        if (word.size() > kMaxModifierWord)
            return false;
        if (equalTextNoCase(word, "shift"))
            flags |= kScriptMenuShift;
        else if (equalTextNoCase(word, "ctrl") || equalTextNoCase(word, "control"))
            flags |= kScriptMenuCtrl;
        else if (equalTextNoCase(word, "alt"))
            flags |= kScriptMenuAlt;
        else
            return false;
        text.remove_prefix(split + 1);
    }
    if ((flags & (kScriptMenuCtrl | kScriptMenuAlt)) == 0)
        return false;
    const std::string name = trimWhiteSpace(text);
    flags |= kScriptMenuVirtualKey;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    // "F5" gives 112 + 5 - 1 = 116, while "F0" and "F13" fail the range test. A lone "F" was taken
    // as a letter above.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f') &&
        std::all_of(name.begin() + 1, name.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12) {
            key = static_cast<uint16_t>(kFirstFunctionKey + number - 1);
            return true;
        }
    }
    return false;
}

std::string scriptMenuCaption(const ScriptMenuNode& node) {
    if (node.key == 0)
        return node.text;
    std::string caption = node.text + "\t";
    if (node.keyFlags & kScriptMenuAlt)
        caption += "Alt+";
    if (node.keyFlags & kScriptMenuCtrl)
        caption += "Ctrl+";
    if (node.keyFlags & kScriptMenuShift)
        caption += "Shift+";
    // Letters are stored in upper case, at most 90, so they can't fall into the function key range
    // 112 to 123.
    if (node.key >= kFirstFunctionKey && node.key < kFirstFunctionKey + 12)
        caption += "F" + std::to_string(node.key - kFirstFunctionKey + 1);
    else
        caption += static_cast<char>(node.key);
    return caption;
}

std::string scriptMenuItemName(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "R&&D &Report" becomes "R&D Report": the first of a pair is kept and the extra step in i
        // skips the second, while a single mark is dropped, also at the end of the text.
        if (text[i] != '&')
            name += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '&')
            name += text[i++];
    }
    return name;
}

void loadScriptMenus(const std::string& directory) {
    menuMap().clear();
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.is_regular_file(error) &&
            equalTextNoCase(entry.path().extension().string(), ".scp"))
            files.push_back(entry.path());
    // Directory order is not specified, and the command numbers follow file order, so sorting
    // gives the same files the same ids at each load.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        scriptRunState().scriptName = file.filename().string();
        ScriptHeader header;
        if (!readScriptHeader(file.string(), header))
            continue;
        // Menu commands work on one sheet, so files that name no source system, or convert between
        // two different ones, get no entry.
        if (header.sourceGameSystem.empty() ||
            !equalTextNoCase(header.sourceGameSystem, header.destinationGameSystem))
            continue;
        findOrAddGameSystem(header.sourceGameSystem, gameSystemList);
        registerGameSystem(header.sourceGameSystem);
        ScriptMenuEntry entry;
        entry.fileName = file.filename().string();
        entry.title = header.title.empty() ? entry.fileName : header.title;
        // The smaller of the two sizes is needed because a resize to 63 alone would pad a short
        // title with null characters.
        entry.title.resize(std::min(entry.title.size(), kMaxTitle));
        entry.menu = std::move(header.menus);
        menuMap()[header.sourceGameSystem].entries.push_back(std::move(entry));
    }
    for (auto& [name, menus] : menuMap()) {
        // Numbers start again at 0 for each game system, so an id has a meaning only together with
        // a sheet's system. A file without a menu takes one number; a file with one gives numbers
        // to its items and keeps -1 itself. One plain file and then a file of two items make 1900,
        // 1901 and 1902.
        int next = 0;
        for (ScriptMenuEntry& entry : menus.entries) {
            if (!entry.menu.empty())
                assignScriptMenuIds(entry.menu, next, menus.accelerators);
            else if (next < kMaxScriptMenuCommands)
                entry.commandIndex = next++;
        }
    }
}

const std::vector<ScriptMenuEntry>& scriptMenuEntries(std::string_view gameSystem) {
    // An unknown system gets this empty list, so the returned reference is valid either way. A
    // reference into the map holds until the next loadScriptMenus.
    static const std::vector<ScriptMenuEntry> none;
    auto found = menuMap().find(gameSystem);
    return found != menuMap().end() ? found->second.entries : none;
}

const std::vector<ScriptMenuAccelerator>& scriptMenuAccelerators(std::string_view gameSystem) {
    static const std::vector<ScriptMenuAccelerator> none;
    auto found = menuMap().find(gameSystem);
    return found != menuMap().end() ? found->second.accelerators : none;
}

int runScriptMenuCommand(CharacterSheet& sheet, int commandId) {
    const int index = commandId - kFirstScriptMenuCommand;
    // The entries may be read afresh while the script runs (Unload All):
    // the item's texts are copied first.
    const std::vector<ScriptMenuEntry>& entries = scriptMenuEntries(gameSystemOf(sheet));
    for (const ScriptMenuEntry& entry : entries) {
        if (entry.menu.empty()) {
            if (entry.commandIndex == index)
                return runScriptMenuItem(sheet, entry.fileName, std::string(), std::string());
            continue;
        }
        const auto hasIndex = [index](const ScriptMenuNode& node) {
            return node.commandIndex == index;
        };
        if (const ScriptMenuNode* item = findItem(entry.menu, hasIndex)) {
            const std::string fileName = entry.fileName, text = item->text, script = item->script;
            return runScriptMenuItem(sheet, fileName, text, script);
        }
    }
    return 0;
}

const ScriptMenuNode* findScriptMenuItem(std::string_view gameSystem, std::string_view fileName,
                                         std::string_view name) {
    const std::string wanted = trimWhiteSpace(name);
    const auto named = [&wanted](const ScriptMenuNode& node) {
        return equalTextNoCase(scriptMenuItemName(node.text), wanted);
    };
    for (const ScriptMenuEntry& entry : scriptMenuEntries(gameSystem))
        if (equalTextNoCase(entry.fileName, fileName))
            return findItem(entry.menu, named);
    return nullptr;
}

int runScriptFileCommand(CharacterSheet& sheet, const std::string& fileName,
                         const std::string& entryName, const std::string& command) {
    if (const ScriptMenuNode* item = findScriptMenuItem(gameSystemOf(sheet), fileName, command)) {
        // The entries may be read afresh while the script runs.
        const std::string text = item->text, script = item->script;
        return runScriptMenuItem(sheet, fileName, text, script);
    }
    return runScriptMenuItem(sheet, fileName, entryName, command);
}

// Nothing from the loaded menus is looked up here: the header is read again from the file, and
// both of its game systems must match the sheet's, so a file changed since the load is judged by
// its present content.
int runScriptMenuItem(CharacterSheet& sheet, const std::string& fileName,
                      const std::string& itemText, const std::string& script) {
    std::string path;
    if (!scriptFilePath(fileName, path))
        return 0;
    ScriptHeader header;
    if (!readScriptHeader(path, header))
        return 0;
    const std::string gameSystem = gameSystemOf(sheet);
    if (!equalTextNoCase(header.sourceGameSystem, gameSystem)) {
        showMessageCaption(nullptr, "Game System Mismatch", kMessageExclamation,
                           "Source game system in script (%s) doesn't match original file (%s)",
                           header.sourceGameSystem.c_str(), gameSystem.c_str());
        return 0;
    }
    if (!equalTextNoCase(header.destinationGameSystem, gameSystem)) {
        showMessageCaption(nullptr, "Game System Mismatch", kMessageExclamation,
                           "Destination game system in script (%s) doesn't match new file (%s)",
                           header.destinationGameSystem.c_str(), gameSystem.c_str());
        return 0;
    }
    // Both start empty. The first runMenuScript creates them and the second gets the same ones,
    // which is how the item's script sees the variables and subroutines of the body.
    OwnedSubroutineList subroutines{nullptr, nullptr};
    std::unique_ptr<SymbolTable> table;
    int line = 1;
    for (std::size_t i = 0; i < header.bodyStart && i < header.text.size(); ++i)
        line += header.text[i] == '\n';
    int result =
        runMenuScript(sheet, fileName, header.text, header.bodyStart, line, subroutines, table);
    if (result && !script.empty())
        result =
            runMenuScript(sheet, scriptMenuItemName(itemText), script, 0, 1, subroutines, table);
    return result;
}
