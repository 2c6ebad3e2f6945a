/*
 * Checks the accelerator tables built into the running executable against a readable list of the
 * expected shortcuts. The text side is split into entries, with key names turned into virtual key
 * codes and command names into ids; the resource side is read back through the Win32 accelerator
 * calls. Both end up as sorted vectors of the same tuple, so the order of entries in a table does
 * not matter, while a lost, extra or changed entry makes the two sides differ.
 */
#include "resources/resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Each table as the keys are written in the menus: modifiers joined with "+",
// then the key, then the command's name; entries apart by ", ".
struct ExpectedTable {
    // Resource name handed to LoadAcceleratorsA, and the label printed when the comparison fails.
    const char* name;
    // Read as whitespace-separated pairs of key and command. Adjacent literals are glued together
    // by the compiler, so a line that is not the last must end in ", " with the space; without it
    // two entries would run into one word.
    const char* keys;
};

// One command may sit on several keys, as IDM_COPY does on Ctrl+C and Ctrl+Ins, and one key may
// mean different commands in different tables: Ctrl+F is IDM_BRING_TO_FRONT in VornACCEL but
// IDM_SEARCH in VornTEXT. VornEDITACCEL is VornACCEL without Shift+Up and Shift+Down.
const ExpectedTable kTables[] = {
    {"VornACCEL",
     "Alt+Backspace IDM_UNDO, Alt+Enter IDM_EDIT_PROPERTIES, Shift+Del IDM_CUT, "
     "Shift+F1 IDM_HELP, F1 IDM_GAME_SYSTEM_INFO, F2 IDM_MODIFY_ITEM, "
     "Shift+F2 IDM_OPEN_CLOSE_SUBLIST, F3 IDM_SEARCH_AGAIN, Alt+F4 IDM_EXIT, "
     "Ctrl+F4 IDM_CLOSE, Shift+F4 IDM_PACK_WINDOWS, F6 IDM_SHOW_REQUIREMENTS, "
     "Shift+F6 IDM_CHECK_REQUIREMENTS, F7 IDM_RESET_FIELD, Shift+F7 IDM_RESET_ALL_FIELDS, "
     "F9 IDM_SORT, Shift+F12 IDM_RELOAD_ALL_DATA_SHEETS, "
     "Ctrl+F12 IDM_RELOAD_SHEET_SCRIPT, Ins IDM_NEW_ITEM, Shift+Ins IDM_PASTE, "
     "Ctrl+Ins IDM_COPY, Shift+Up IDM_MOVE_UP, Ctrl+Up IDM_ADD_ONE, "
     "Ctrl+Shift+Up IDM_ADD_ONE, Shift+Down IDM_MOVE_DOWN, Ctrl+Down IDM_SUBTRACT_ONE, "
     "Ctrl+Shift+Down IDM_SUBTRACT_ONE, Ctrl+A IDM_SELECT_ALL, Ctrl+B IDM_SEND_TO_BACK, "
     "Ctrl+C IDM_COPY, Ctrl+G IDM_GENERATE_CHARACTER, Ctrl+D IDM_DUPLICATE, "
     "Ctrl+F IDM_BRING_TO_FRONT, Ctrl+L IDM_PAGES, Ctrl+N IDM_NEW, Ctrl+O IDM_OPEN, "
     "Ctrl+P IDM_PRINT, Ctrl+S IDM_SAVE, Ctrl+V IDM_PASTE, Ctrl+W IDM_CLOSE, "
     "Ctrl+X IDM_CUT, Ctrl+Z IDM_UNDO"},
    {"VornEDITACCEL",
     "Alt+Backspace IDM_UNDO, Alt+Enter IDM_EDIT_PROPERTIES, Shift+Del IDM_CUT, "
     "Shift+F1 IDM_HELP, F1 IDM_GAME_SYSTEM_INFO, F2 IDM_MODIFY_ITEM, "
     "Shift+F2 IDM_OPEN_CLOSE_SUBLIST, F3 IDM_SEARCH_AGAIN, Alt+F4 IDM_EXIT, "
     "Ctrl+F4 IDM_CLOSE, Shift+F4 IDM_PACK_WINDOWS, F6 IDM_SHOW_REQUIREMENTS, "
     "Shift+F6 IDM_CHECK_REQUIREMENTS, F7 IDM_RESET_FIELD, Shift+F7 IDM_RESET_ALL_FIELDS, "
     "F9 IDM_SORT, Shift+F12 IDM_RELOAD_ALL_DATA_SHEETS, "
     "Ctrl+F12 IDM_RELOAD_SHEET_SCRIPT, Ins IDM_NEW_ITEM, Shift+Ins IDM_PASTE, "
     "Ctrl+Ins IDM_COPY, Ctrl+Up IDM_ADD_ONE, Ctrl+Shift+Up IDM_ADD_ONE, "
     "Ctrl+Down IDM_SUBTRACT_ONE, Ctrl+Shift+Down IDM_SUBTRACT_ONE, "
     "Ctrl+A IDM_SELECT_ALL, Ctrl+B IDM_SEND_TO_BACK, Ctrl+C IDM_COPY, "
     "Ctrl+G IDM_GENERATE_CHARACTER, Ctrl+D IDM_DUPLICATE, Ctrl+F IDM_BRING_TO_FRONT, "
     "Ctrl+L IDM_PAGES, Ctrl+N IDM_NEW, Ctrl+O IDM_OPEN, Ctrl+P IDM_PRINT, "
     "Ctrl+S IDM_SAVE, Ctrl+V IDM_PASTE, Ctrl+W IDM_CLOSE, Ctrl+X IDM_CUT, "
     "Ctrl+Z IDM_UNDO"},
    {"LISTACCEL",
     "Ctrl+A IDM_SELECT_ALL, Ctrl+B IDM_SEND_TO_BACK, Ctrl+C IDM_COPY, "
     "Ctrl+D IDM_DUPLICATE, Ctrl+F IDM_BRING_TO_FRONT, Ctrl+N IDM_NEW, Ctrl+O IDM_OPEN, "
     "Ctrl+P IDM_PRINT, Ctrl+S IDM_SAVE, Ctrl+V IDM_PASTE, Alt+Backspace IDM_UNDO, "
     "Del IDM_CLEAR, Shift+Del IDM_CUT, Ctrl+Down IDM_SUBTRACT_ONE, "
     "Shift+Down IDM_MOVE_DOWN, Ctrl+Shift+Down IDM_SUBTRACT_ONE, Shift+F1 IDM_HELP, "
     "F1 IDM_GAME_SYSTEM_INFO, Ctrl+F12 IDM_RELOAD_SHEET_SCRIPT, "
     "Shift+F12 IDM_RELOAD_ALL_DATA_SHEETS, F2 IDM_MODIFY_ITEM, "
     "Shift+F2 IDM_OPEN_CLOSE_SUBLIST, F3 IDM_SEARCH_AGAIN, Ctrl+F4 IDM_CLOSE, "
     "Alt+F4 IDM_EXIT, Shift+F4 IDM_PACK_WINDOWS, F6 IDM_SHOW_REQUIREMENTS, "
     "Shift+F6 IDM_CHECK_REQUIREMENTS, F7 IDM_RESET_FIELD, Shift+F7 IDM_RESET_ALL_FIELDS, "
     "F9 IDM_SORT, Ins IDM_NEW_ITEM, Ctrl+Ins IDM_COPY, Shift+Ins IDM_PASTE, "
     "Alt+Enter IDM_EDIT_PROPERTIES, Ctrl+Up IDM_ADD_ONE, Shift+Up IDM_MOVE_UP, "
     "Ctrl+Shift+Up IDM_ADD_ONE, Ctrl+W IDM_CLOSE, Ctrl+X IDM_CUT, Ctrl+Z IDM_UNDO"},
    {"MDSACCEL", "Ctrl+A IDM_SELECT_ALL, Ctrl+B IDM_SEND_TO_BACK, Ctrl+C IDM_COPY, "
                 "Ctrl+E IDM_EDIT_CELLS_AS_TEXT, Ctrl+F IDM_SEARCH, Ctrl+G IDM_GO_TO_LINE, "
                 "Ctrl+N IDM_NEW, Ctrl+O IDM_OPEN, Ctrl+S IDM_SAVE, Ctrl+V IDM_PASTE, "
                 "Alt+Backspace IDM_UNDO, Shift+Del IDM_CUT, F1 IDM_HELP, "
                 "Shift+F1 IDM_GAME_SYSTEM_INFO, Ctrl+F12 IDM_RELOAD_SHEET_SCRIPT, "
                 "Shift+F12 IDM_RELOAD_ALL_DATA_SHEETS, F2 IDM_MODIFY_ITEM, F3 IDM_SEARCH_AGAIN, "
                 "Ctrl+F4 IDM_CLOSE, Alt+F4 IDM_EXIT, F7 IDM_RESET_FIELD, "
                 "Shift+F7 IDM_RESET_ALL_FIELDS, F9 IDM_SORT, Ins IDM_NEW_ITEM, Ctrl+Ins IDM_COPY, "
                 "Shift+Ins IDM_PASTE, Alt+Enter IDM_NODE_PROPERTIES, Ctrl+W IDM_CLOSE, "
                 "Ctrl+X IDM_CUT, Ctrl+Z IDM_UNDO"},
    {"PRTACCEL",
     "Alt+Backspace IDM_UNDO, Alt+Enter IDM_EDIT_OBJECT, Shift+Del IDM_CUT, F1 IDM_HELP, "
     "Alt+F4 IDM_EXIT, Ctrl+F4 IDM_CLOSE, Shift+F12 IDM_RELOAD_ALL_DATA_SHEETS, "
     "Ins IDM_NEW_ITEM, Shift+Ins IDM_PASTE, Ctrl+Ins IDM_COPY, Ctrl+Space IDM_PLAIN, "
     "Ctrl+Shift+Space IDM_PLAIN, Alt+Left IDM_PREVIOUS_PAGE, Alt+Right IDM_NEXT_PAGE, "
     "Ctrl+A IDM_SELECT_ALL, Ctrl+B IDM_SEND_TO_BACK, Ctrl+Shift+B IDM_BOLD, "
     "Ctrl+C IDM_COPY, Ctrl+Shift+C IDM_ALIGN_CENTER, Ctrl+D IDM_DUPLICATE, "
     "Ctrl+F IDM_BRING_TO_FRONT, Ctrl+Shift+F IDM_FONT, Ctrl+Shift+I IDM_ITALIC, "
     "Ctrl+Shift+J IDM_JUSTIFY, Ctrl+K IDM_LINK, Ctrl+L IDM_PAGES, "
     "Ctrl+Shift+L IDM_ALIGN_LEFT, Ctrl+N IDM_NEW, Ctrl+Shift+N IDM_NEW_PAGE, "
     "Ctrl+O IDM_OPEN, Ctrl+Shift+P IDM_TEXT_PROPERTIES, Ctrl+Shift+R IDM_ALIGN_RIGHT, "
     "Ctrl+S IDM_SAVE, Ctrl+Shift+U IDM_UNDERLINE, Ctrl+V IDM_PASTE, Ctrl+W IDM_CLOSE, "
     "Ctrl+X IDM_CUT, Ctrl+Z IDM_UNDO"},
    {"VornTEXT",
     "Ctrl+A IDM_SELECT_ALL, Ctrl+B IDM_BOLD, Ctrl+C IDM_COPY, Ctrl+D IDM_DELETE_LINE, "
     "Ctrl+F IDM_SEARCH, Ctrl+G IDM_GO_TO_LINE, Ctrl+N IDM_NEW, Ctrl+O IDM_OPEN, "
     "Ctrl+P IDM_PRINT, Ctrl+R IDM_REPLACE, Ctrl+S IDM_SAVE, Ctrl+V IDM_PASTE, "
     "Alt+Backspace IDM_UNDO, Shift+Del IDM_CUT, Ctrl+Down IDM_SCROLL_DOWN, F1 IDM_HELP, "
     "Shift+F12 IDM_RELOAD_ALL_DATA_SHEETS, F3 IDM_SEARCH_AGAIN, Ctrl+F4 IDM_CLOSE, "
     "Alt+F4 IDM_EXIT, Ctrl+Ins IDM_COPY, Shift+Ins IDM_PASTE, Ctrl+Up IDM_SCROLL_UP, "
     "Ctrl+W IDM_CLOSE, Ctrl+X IDM_CUT, Ctrl+Z IDM_UNDO"},
    {"VornRICHED",
     "Ctrl+A IDM_SELECT_ALL, Ctrl+B IDM_BOLD, Ctrl+C IDM_COPY, "
     "Ctrl+Shift+C IDM_ALIGN_CENTER, Ctrl+D IDM_DELETE_LINE, Ctrl+F IDM_SEARCH, "
     "Ctrl+Shift+F IDM_FONT, Ctrl+G IDM_GO_TO_LINE, Ctrl+I IDM_ITALIC, "
     "Ctrl+Shift+L IDM_ALIGN_LEFT, Ctrl+N IDM_NEW, Ctrl+O IDM_OPEN, Ctrl+P IDM_PRINT, "
     "Ctrl+Shift+P IDM_PARAGRAPH, Ctrl+R IDM_REPLACE, Ctrl+Shift+R IDM_ALIGN_RIGHT, "
     "Ctrl+S IDM_SAVE, Ctrl+U IDM_UNDERLINE, Ctrl+V IDM_PASTE, Alt+Backspace IDM_UNDO, "
     "Shift+Del IDM_CUT, F1 IDM_HELP, Shift+F12 IDM_RELOAD_ALL_DATA_SHEETS, "
     "F3 IDM_SEARCH_AGAIN, Ctrl+F4 IDM_CLOSE, Alt+F4 IDM_EXIT, Ctrl+Ins IDM_COPY, "
     "Shift+Ins IDM_PASTE, Ctrl+Space IDM_PLAIN, Ctrl+W IDM_CLOSE, Ctrl+X IDM_CUT, "
     "Ctrl+Z IDM_UNDO"},
};

// Pairs the spelling of a command with its number, because a macro or constant name cannot be
// looked up from text at run time.
struct CommandName {
    const char* name;
    int id;
};

// Filled by including the command list with VELL_COMMAND defined to keep two of its five
// arguments. The # operator quotes the name as written, without expanding it, so the spelling
// survives even where the name is itself a macro for a number.
constexpr CommandName kCommandNames[] = {
#define VELL_COMMAND(name, id, count, window, status) {#name, id},
#include "resources/commands.def"
#undef VELL_COMMAND
};

// Linear search by spelling. An unknown name records a failure and yields 0 instead of stopping,
// so the rest of the table is still parsed and compared.
int commandId(const std::string& name) {
    for (const CommandName& command : kCommandNames) {
        if (name == command.name)
            return command.id;
    }
    ADD_FAILURE() << "no command " << name;
    return 0;
}

// Tries the named keys first, then function keys, then takes the first character as it is. The key
// must not be empty and must have lost its modifiers already.
WORD virtualKey(const std::string& key) {
    static const std::pair<const char*, WORD> named[] = {
        {"Backspace", VK_BACK}, {"Enter", VK_RETURN}, {"Del", VK_DELETE},
        {"Ins", VK_INSERT},     {"Up", VK_UP},        {"Down", VK_DOWN},
        {"Left", VK_LEFT},      {"Right", VK_RIGHT},  {"Space", VK_SPACE},
    };
    // The comparison is between a std::string and a C string, so it goes by content and not by
    // pointer.
    for (auto [name, code] : named) {
        if (key == name)
            return code;
    }
    // The length check keeps the letter F, as in Ctrl+F, apart from the function keys. "F12" gives
    // VK_F1 + 12 - 1, which is VK_F12.
    if (key.size() > 1 && key[0] == 'F')
        return static_cast<WORD>(VK_F1 + std::stoi(key.substr(1)) - 1);
    // Virtual key codes of letters and digits equal their ASCII codes in upper case, so letters in
    // the tables have to be written as capitals.
    return static_cast<WORD>(key[0]);
}

using Key = std::tuple<BYTE, WORD, WORD>; // modifiers, virtual key, command

// Turns a key text into sorted tuples. "Ctrl+Shift+Up IDM_ADD_ONE," becomes the flags FVIRTKEY,
// FCONTROL and FSHIFT, the key VK_UP and the id of IDM_ADD_ONE.
std::vector<Key> parseKeys(const std::string& text) {
    std::vector<Key> keys;
    std::istringstream entries(text);
    std::string keyText, name;
    while (entries >> keyText >> name) {
        // The comma stays attached to the name when reading by whitespace; the last entry of a
        // table has none.
        if (name.back() == ',')
            name.pop_back();
        // Keys are compared as virtual keys, not characters, so the flag is set from the start; an
        // ASCII entry in the resource would then show up as a difference.
        BYTE flags = FVIRTKEY;
        std::size_t plus;
        // Each pass cuts one modifier off the front until just the key is left. A word other than
        // Ctrl or Shift counts as Alt.
        while ((plus = keyText.find('+')) != std::string::npos) {
            std::string modifier = keyText.substr(0, plus);
            flags |= modifier == "Ctrl" ? FCONTROL : modifier == "Shift" ? FSHIFT : FALT;
            keyText.erase(0, plus + 1);
        }
        keys.emplace_back(flags, virtualKey(keyText), static_cast<WORD>(commandId(name)));
    }
    // Tuples sort by modifiers, then key, then command, the same order loadedKeys uses.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Reads a table from the test program's own module, so the resources have to be linked into it.
std::vector<Key> loadedKeys(const char* table) {
    HACCEL accelerators = LoadAcceleratorsA(GetModuleHandleA(nullptr), table);
    // With a null buffer the call returns the number of entries, which sizes the vector for the
    // second call.
    std::vector<ACCEL> entries(CopyAcceleratorTableA(accelerators, nullptr, 0));
    CopyAcceleratorTableA(accelerators, entries.data(), static_cast<int>(entries.size()));
    std::vector<Key> keys;
    // The mask keeps just the bits parseKeys can produce, so another flag such as FNOINVERT does
    // not spoil the comparison.
    for (const ACCEL& entry : entries)
        keys.emplace_back(static_cast<BYTE>(entry.fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT)),
                          entry.key, entry.cmd);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Uses EXPECT, so one wrong table does not hide the results of those after it.
TEST(AcceleratorTables, EveryTableSendsItsCommandsFromItsKeys) {
    for (const ExpectedTable& table : kTables)
        EXPECT_EQ(loadedKeys(table.name), parseKeys(table.keys)) << table.name;
}

} // namespace
