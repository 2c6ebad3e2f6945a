/*
 * Turns the text of a shortcut file into sections of entries. loadShortcutFile reads the bytes and
 * hands them to parseShortcutText, which takes one section header after another and lets
 * readSectionEntries fill that section. Both draw on readShortcutToken over one shared lexer,
 * whose position and line move only through nextChar and pushBack. The token that ends one section
 * is handed back to the caller, which goes on from it instead of reading a new one. Errors are
 * shown where they are found; the callers only pass the failure on.
 */
#include "shell/shortcut_file.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/tokenizer.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

// Names are compared without regard to case, and two names may share an id: FilePrintPreview and
// FilePrintPreviewThroughTemplate both give 1057.
struct CommandName {
    const char* name;
    int32_t id;
};

// The command names a menu-command entry (and a menu script) may give.
constexpr std::array<CommandName, 70> kCommandNames{{
    {"EditFilterCopy", 1085},
    {"EditSearch", 1092},
    {"EditSearchAgain", 1093},
    {"FileAddNewFile", 1142},
    {"FileAssociatedFiles", 1309},
    {"FileClose", 1048},
    {"FileConvert", 1058},
    {"FileExit", 1045},
    {"FileGenerateCharacter", 1071},
    {"FileLoadDataSheet", 1050},
    {"FileNew", 1041},
    {"FileOpen", 1042},
    {"FilePageSetup", 1055},
    {"FilePrint", 1056},
    {"FilePrintAuxiliary", 1079},
    {"FilePrintPreview", 1057},
    {"FilePrintPreviewThroughFilter", 1054},
    {"FilePrintPreviewThroughTemplate", 1057},
    {"FilePrintThroughFilter", 1047},
    {"FilePrintThroughTemplate", 1056},
    {"FileSave", 1043},
    {"FileSaveAs", 1044},
    {"FileSaveGroupThroughFilter", 1143},
    {"FileSetCopyPrintFilters", 1053},
    {"HelpAboutZentor", 1291},
    {"HelpContents", 1290},
    {"HelpGameSystemContents", 1296},
    {"HelpGameSystemInfo", 1293},
    {"HelpGameSystemTutorial", 1297},
    {"HelpHelp", 1292},
    {"HelpItemInfo", 1294},
    {"ToolsAdd1", 1115},
    {"ToolsAddFiles", 1138},
    {"ToolsCheckRequirements", 1109},
    {"ToolsDeleteItem", 1112},
    {"ToolsEditProperties", 1111},
    {"ToolsInsertSublist", 1102},
    {"ToolsListSummary", 1110},
    {"ToolsModify", 1103},
    {"ToolsMoveDown", 1119},
    {"ToolsMoveUp", 1118},
    {"ToolsNotes", 1117},
    {"ToolsOpenCloseSublist", 1104},
    {"ToolsOpenFiles", 1139},
    {"ToolsRenameFile", 1141},
    {"ToolsResetAllFields", 1107},
    {"ToolsResetField", 1106},
    {"ToolsSelectFromMasterList", 1105},
    {"ToolsSelectItem", 1101},
    {"ToolsShowRequirements", 1108},
    {"ToolsSort", 1100},
    {"ToolsSubtract1", 1116},
    {"UtilitiesDetails", 1311},
    {"UtilitiesDieRoller", 1302},
    {"UtilitiesFilterCharacterSheets", 1306},
    {"UtilitiesGameSystemPreferences", 1307},
    {"UtilitiesNameFinder", 1300},
    {"UtilitiesNotes", 1301},
    {"UtilitiesPictureLibrary", 1315},
    {"UtilitiesPreferences", 1303},
    {"UtilitiesRecalculate", 1308},
    {"UtilitiesSelectionRules", 1310},
    {"UtilitiesShowShortcuts", 1312},
    {"UtilitiesShowTipsWindow", 1305},
    {"UtilitiesUpdateCharacterSheets", 1072},
    {"WindowArrangeIcons", 1572},
    {"WindowCloseAll", 1573},
    {"WindowOpenAll", 1575},
    {"WindowOverlapWindows", 1577},
    {"WindowPackWindows", 1576},
}};

// Lies outside the 0 to 255 that nextChar gives for a real character, so no byte of a file can be
// taken for the end.
constexpr int kEndOfText = -1;

// The characters that end a word. The closing ']' and '}' are not among them: they count only
// inside collectUntil, and elsewhere become part of a word.
bool isSpecial(int c) {
    return c == '#' || c == '{' || c == ':' || c == ';' || c == '[';
}

// At the end of the text the position stays where it is, so further calls keep giving kEndOfText.
int nextChar(ShortcutLexer& lexer) {
    if (lexer.position >= lexer.text.size())
        return kEndOfText;
    char c = lexer.text[lexer.position++];
    if (c == '\n')
        ++lexer.line;
    // Without the cast a byte of 0xFF would become -1 where char is signed, and would read as the
    // end of the text.
    return static_cast<unsigned char>(c);
}

// Undoes the last nextChar and must be given the character that call returned, so that the line
// counter steps back with the position. The end of the text moved nothing, so there is nothing to
// undo.
void pushBack(ShortcutLexer& lexer, int c) {
    if (c == kEndOfText)
        return;
    --lexer.position;
    if (c == '\n')
        --lexer.line;
}

struct Keyword {
    const char* text;
    ShortcutTokenKind kind;
};

constexpr Keyword kKeywords[] = {{"menu", ShortcutTokenKind::menu},
                                 {"endmenu", ShortcutTokenKind::endmenu},
                                 {"menuitem", ShortcutTokenKind::menuitem},
                                 {"command", ShortcutTokenKind::command},
                                 {"script", ShortcutTokenKind::script}};

// A keyword is a whole first run; anything else is a word that runs on to
// the next special character.
void readKeywordOrWord(ShortcutLexer& lexer, int first, ShortcutToken& token) {
    // The caller has already taken the first character from the lexer.
    std::string run(1, static_cast<char>(first));
    int c = nextChar(lexer);
    while (c != kEndOfText && !isBlank(static_cast<char>(c)) && !isSpecial(c)) {
        run += static_cast<char>(c);
        c = nextChar(lexer);
    }
    // The whole run is compared, so "menuitem" is not mistaken for "menu" and the order of the
    // table does not matter.
    for (const Keyword& keyword : kKeywords) {
        if (equalTextNoCase(run, keyword.text)) {
            // The character that stopped the run goes back, so a '{' or ';' directly after a
            // keyword is still read as the next token.
            pushBack(lexer, c);
            token.kind = keyword.kind;
            token.text = run;
            return;
        }
    }
    // The character that stopped the first run is still in c and is added first. Blanks and line
    // feeds no longer stop the word, so "Magic Items;" gives the one word "Magic Items" and leaves
    // the ';' to be read.
    while (c != kEndOfText && !isSpecial(c)) {
        run += static_cast<char>(c);
        c = nextChar(lexer);
    }
    pushBack(lexer, c);
    token.kind = ShortcutTokenKind::word;
    token.text = trimWhiteSpace(run);
}

// Appends to text up to the closing character, which is consumed but not stored. The first closing
// character ends it, so braces do not nest. With lineFeedEnds a line feed before the close is a
// failure: a section header must close on its own line, while a command list may span several.
bool collectUntil(ShortcutLexer& lexer, char close, bool lineFeedEnds, std::string& text) {
    for (;;) {
        int c = nextChar(lexer);
        if (c == close)
            return true;
        if (c == kEndOfText || (lineFeedEnds && c == '\n'))
            return false;
        text += static_cast<char>(c);
    }
}

// The line shown is the one the lexer has reached, which can be later than the line the entry
// began on.
void reportEntryError(const ShortcutLexer& lexer, const std::string& message) {
    showMessageCaption(nullptr, "Shortcut File Error", kMessageExclamation,
                       "%s\r\n\r\nFile: %s, line: %d", message.c_str(), lexer.path.c_str(),
                       lexer.line + 1);
}

// The command name and the arguments of a menu-command entry's list.
void splitCommandList(const std::string& list, std::string& commandName,
                      std::vector<std::string>& arguments) {
    // "ToolsSort: a, b" gives the name "ToolsSort" and the arguments "a" and "b".
    std::size_t colon = list.find(':');
    // With no colon, or with one as the first character, the whole list is the name and there are
    // no arguments.
    if (colon == std::string::npos || colon == 0) {
        commandName = list;
        return;
    }
    commandName = trimWhiteSpace(std::string_view(list).substr(0, colon));
    Tokenizer pieces(std::string_view(list).substr(colon + 1), ",");
    std::string piece;
    while (pieces.next(piece))
        arguments.push_back(trimWhiteSpace(piece));
}

enum class EntriesEnd { ended, failed };

// Reads the entries of a section, menus inside it included, into the
// section's array. Menus are opened and closed on a stack of arrays, so the
// depth of the file never becomes the depth of a recursion. On success the
// token that ended the list (a section header, the end of the file, or an
// endmenu at level 0) is left in token.
EntriesEnd readSectionEntries(ShortcutLexer& lexer, ShortcutEntries& sectionEntries,
                              ShortcutToken& token) {
    // The last pointer is the array that takes the next entry; the first is the section's own and
    // is never popped. The pointers stay valid while the arrays grow, because each menu is a heap
    // object that only its unique_ptr moves.
    std::vector<ShortcutEntries*> open{&sectionEntries};
    for (;;) {
        if (!readShortcutToken(lexer, token))
            return EntriesEnd::failed;
        if (token.kind == ShortcutTokenKind::sectionHeader ||
            token.kind == ShortcutTokenKind::endOfFile)
            return EntriesEnd::ended;
        if (token.kind == ShortcutTokenKind::endmenu) {
            // No menu is open, so this endmenu closes nothing. It stays in token, and
            // parseShortcutText then reports that a section was expected.
            if (open.size() == 1)
                return EntriesEnd::ended;
            open.pop_back();
            continue;
        }
        ShortcutTokenKind kind = token.kind;
        std::string kindText = token.text;
        ShortcutToken name;
        if (!readShortcutToken(lexer, name))
            return EntriesEnd::failed;
        // The stack holds the section's array and one more for each open menu: inside two menus
        // its size is 3 and the level 2.
        const int32_t level = static_cast<int32_t>(open.size()) - 1;
        ShortcutToken next;
        std::unique_ptr<ShortcutCommand> entry;
        switch (kind) {
        case ShortcutTokenKind::menu: {
            if (!readShortcutToken(lexer, next))
                return EntriesEnd::failed;
            if (next.kind != ShortcutTokenKind::semicolon) {
                reportEntryError(lexer, "Semicolon expected after menu name");
                return EntriesEnd::failed;
            }
            // The menu's children would stand at level + 1. With a limit of 100, menus are
            // accepted at levels 0 to 98 and the deepest entries stand at level 99.
            if (level + 1 >= kMaxShortcutMenuDepth) {
                reportEntryError(lexer, "Menus are nested too deeply");
                return EntriesEnd::failed;
            }
            auto menu = std::make_unique<ShortcutMenu>();
            menu->name = name.text;
            menu->level = level;
            // Taken before the move below, which leaves menu null.
            ShortcutEntries* children = &menu->children;
            open.back()->push_back(std::move(menu));
            open.push_back(children);
            // The menu is already stored with its name and level, and entry is still null, so the
            // shared steps after the switch must be skipped.
            continue;
        }
        case ShortcutTokenKind::menuitem: {
            if (!readShortcutToken(lexer, next))
                return EntriesEnd::failed;
            if (next.kind != ShortcutTokenKind::commandList) {
                reportEntryError(lexer, "Command list missing after command");
                return EntriesEnd::failed;
            }
            auto item = std::make_unique<ShortcutMenuItem>();
            std::string commandName;
            splitCommandList(next.text, commandName, item->arguments);
            item->commandId = findMenuCommandId(commandName);
            // An unknown command costs only this entry: it is reported and reading goes on with
            // the next one, whereas a syntax error ends the section.
            if (item->commandId < 0) {
                showMessageCaption(nullptr, "", kMessageExclamation,
                                   "Unable to find command %s in shortcut file %s",
                                   next.text.c_str(), lexer.path.c_str());
                continue;
            }
            entry = std::move(item);
            break;
        }
        case ShortcutTokenKind::command: {
            if (!readShortcutToken(lexer, next))
                return EntriesEnd::failed;
            if (next.kind != ShortcutTokenKind::commandList) {
                reportEntryError(lexer, "Command list missing after command");
                return EntriesEnd::failed;
            }
            auto script = std::make_unique<ShortcutInlineScript>();
            script->scriptText = next.text;
            entry = std::move(script);
            break;
        }
        case ShortcutTokenKind::script: {
            auto script = std::make_unique<ShortcutScriptFile>();
            if (!readShortcutToken(lexer, next))
                return EntriesEnd::failed;
            if (next.kind != ShortcutTokenKind::colon) {
                reportEntryError(lexer, "Missing colon after script command name");
                return EntriesEnd::failed;
            }
            // "script Roll: dice.txt {go}" gives the name "Roll", the file "dice.txt" and the
            // command "go".
            ShortcutToken file;
            if (!readShortcutToken(lexer, file) || !readShortcutToken(lexer, next))
                return EntriesEnd::failed;
            script->scriptFile = file.text;
            if (next.kind == ShortcutTokenKind::commandList) {
                script->command = next.text;
            } else if (next.kind != ShortcutTokenKind::semicolon) {
                reportEntryError(lexer, "Missing semicolon or command after script command.");
                return EntriesEnd::failed;
            }
            entry = std::move(script);
            break;
        }
        // A word, colon, semicolon or command list where an entry should begin comes here; the
        // other kinds were handled before the switch.
        default:
            reportEntryError(lexer, "Unknown shortcut type: " + kindText);
            return EntriesEnd::failed;
        }
        // Shared by the kinds that hold no children; each of their cases has set entry by now.
        entry->name = name.text;
        entry->level = level;
        open.back()->push_back(std::move(entry));
    }
}

// Makes the keys of the section map. Storing and looking up must both go through it, or a section
// would not be found. Only A to Z change; other bytes stay as they are.
std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace

ShortcutMenu::~ShortcutMenu() {
    ShortcutEntries pending = std::move(children);
    while (!pending.empty()) {
        // Taken out before the pop, which would otherwise destroy the entry with its children
        // still inside.
        std::unique_ptr<ShortcutCommand> entry = std::move(pending.back());
        pending.pop_back();
        if (entry->isMenu) {
            ShortcutEntries& grandchildren = static_cast<ShortcutMenu&>(*entry).children;
            for (auto& child : grandchildren)
                pending.push_back(std::move(child));
            // After the moves the array holds only null pointers. The entry's own destructor runs
            // at the end of this round and would follow them if they were left in.
            grandchildren.clear();
        }
    }
}

// The section still belongs to the file; the pointer is good until the file is destroyed or the
// section replaced.
const ShortcutSection* ShortcutFile::findSection(std::string_view sectionName) const {
    auto found = sections.find(lowered(sectionName));
    return found == sections.end() ? nullptr : found->second.get();
}

bool readShortcutToken(ShortcutLexer& lexer, ShortcutToken& token) {
    int c = nextChar(lexer);
    for (;;) {
        // A carriage return is not skipped here and would start a word, which is why
        // loadShortcutFile drops those before line feeds.
        while (c == ' ' || c == '\t' || c == '\n')
            c = nextChar(lexer);
        if (c != '#')
            break;
        // The line feed that ends the comment stays in c, and the next round skips it, so several
        // comment lines in a row are passed over.
        while (c != kEndOfText && c != '\n')
            c = nextChar(lexer);
    }
    // Callers reuse one token, so the text of the last one must not remain; at the end of the file
    // it stays empty.
    token.text.clear();
    switch (c) {
    case kEndOfText:
        token.kind = ShortcutTokenKind::endOfFile;
        return true;
    case ':':
        token.kind = ShortcutTokenKind::colon;
        token.text = ":";
        return true;
    case ';':
        token.kind = ShortcutTokenKind::semicolon;
        token.text = ";";
        return true;
    case '[': {
        std::string name;
        if (!collectUntil(lexer, ']', true, name)) {
            showMessage("Missing ] in section declaration");
            return false;
        }
        token.kind = ShortcutTokenKind::sectionHeader;
        token.text = trimWhiteSpace(name);
        return true;
    }
    case '{': {
        std::string list;
        if (!collectUntil(lexer, '}', false, list)) {
            showMessage("Missing } in command list declaration");
            return false;
        }
        token.kind = ShortcutTokenKind::commandList;
        token.text = trimWhiteSpace(list);
        return true;
    }
    default:
        readKeywordOrWord(lexer, c, token);
        return true;
    }
}

bool parseShortcutText(ShortcutFile& file, std::string_view text, const std::string& path) {
    ShortcutLexer lexer{text, 0, path, 0};
    ShortcutToken token;
    if (!readShortcutToken(lexer, token))
        return false;
    // The token is the first of the file or the one that ended the section before.
    while (token.kind != ShortcutTokenKind::endOfFile) {
        if (token.kind != ShortcutTokenKind::sectionHeader) {
            showMessage("Section not found");
            return false;
        }
        auto section = std::make_unique<ShortcutSection>();
        section->name = token.text;
        // Refers to the heap object, so it stays valid after the pointer has moved into the map.
        ShortcutSection& entered = *section;
        // Stored before its entries are read, so those read ahead of an error are kept.
        file.sections[lowered(token.text)] = std::move(section);
        if (readSectionEntries(lexer, entered.entries, token) == EntriesEnd::failed)
            break;
    }
    return true;
}

bool loadShortcutFile(ShortcutFile& file, const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!stream) {
        showMessage("Unable to open shorcut file %s", path.c_str());
        return false;
    }
    // Text mode: a carriage return before a line feed is dropped.
    std::string text;
    char buffer[16384];
    // A count of 0, at the end of the file or on a read error, ends the loop.
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, stream.get()))
        text.append(buffer, got);
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        plain += text[i];
    }
    // The lexer only views plain, but the entries hold their own strings, so nothing refers to it
    // after the return.
    return parseShortcutText(file, plain, path);
}

// Gives the first match; readSectionEntries takes a negative result as an unknown command.
int32_t findMenuCommandId(std::string_view name) {
    for (const CommandName& entry : kCommandNames) {
        if (equalTextNoCase(name, entry.name))
            return entry.id;
    }
    return -1;
}
