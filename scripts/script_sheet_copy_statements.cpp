// The statements that copy whole parts of the old sheet into the new one,
// replace the new sheet's notes, and say which data sheets are used.

#include "core/text_trim.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "scripts/script_data_sheets.h"
#include "scripts/script_expand.h"
#include "scripts/script_file.h"
#include "scripts/script_statements.h"
#include "scripts/script_tokens.h"
#include "scripts/sheet_copy.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_fields.h"
#include "sheet/game_systems.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxCopyName = 31;

ScriptDataSheets* installedDataSheets = nullptr;

// The two names of copydialog and copylist, and an optional ";".
const char* readTwoNames(ScriptContext& context, const char* position, std::string& first,
                         std::string& second, const char* expected) {
    for (std::string* name : {&first, &second}) {
        int code = 0;
        position = readToken(position, context.token, kScriptBufferSize, code);
        if (position == nullptr)
            return nullptr;
        if (code != kScriptValue || context.token.size() > kMaxCopyName) {
            scriptError("%s", expected);
            return nullptr;
        }
        *name = context.token;
    }
    return skipOptionalSemicolon(position);
}

// Names up to ";" separated by ",", as written.
const char* readRawNames(const char* position, std::vector<std::string>& names) {
    for (;;) {
        std::string text;
        char found = 0;
        position = scanToDelimiter(position, text, kScriptBufferSize, ",;", &found);
        if (position == nullptr)
            return nullptr;
        names.push_back(trimWhiteSpace(text));
        if (found == ';')
            return position;
    }
}

bool loadListedDataSheets(CharacterSheet& sheet, const std::string& listName) {
    std::string path;
    if (!scriptFilePath(listName, path)) {
        scriptError("Unable to find data sheet list file: %s", listName.c_str());
        return false;
    }
    CommentLineReader reader(path);
    if (!reader.isOpen()) {
        scriptError("Unable to find data sheet list file: %s", path.c_str());
        return false;
    }
    std::string line;
    while (reader.readLine(line))
        if (!installedDataSheets->loadForSheet(sheet, line))
            return false;
    return true;
}

bool dataSheetsAvailable() {
    if (installedDataSheets != nullptr)
        return true;
    scriptError("Data sheets cannot be loaded or unloaded here.");
    return false;
}

} // namespace

void setScriptDataSheets(ScriptDataSheets* dataSheets) {
    installedDataSheets = dataSheets;
}

ScriptDataSheets* scriptDataSheets() {
    return installedDataSheets;
}

const char* executeCopyall(ScriptContext& context, const char* position) {
    // Copying a sheet onto itself would walk its lists while it adds to them.
    if (context.source == context.destination) {
        scriptError("Copyall can be used only when converting from one character sheet to "
                    "another.");
        return nullptr;
    }
    CharacterSheet& to = *context.destination;
    CharacterSheet& from = *context.source;
    const bool ok = copySheetInfo(to, from) && copyScriptVariables(to, from) &&
                    copySheetDialogs(to, from) && copySheetListItems(to, from);
    return ok ? position : nullptr;
}

const char* executeCopydefines(ScriptContext& context, const char* position) {
    if (context.source == context.destination) {
        scriptError("Copydefines can be used only when converting from one character sheet to "
                    "another.");
        return nullptr;
    }
    position = skipOptionalSemicolon(position);
    copyScriptVariables(*context.destination, *context.source);
    return position;
}

const char* executeCopydialog(ScriptContext& context, const char* position) {
    std::string oldName;
    std::string newName;
    position = readTwoNames(context, position, oldName, newName, "String expected for copyDialog");
    if (position == nullptr)
        return nullptr;
    SheetDialogRecord* oldDialog = findDialogByName(*context.source, oldName);
    if (oldDialog == nullptr) {
        scriptError("copyDialog: dialog '%s' doesn't exist in original character sheet.",
                    oldName.c_str());
        return nullptr;
    }
    if (findDialogByName(*context.destination, newName) == nullptr) {
        scriptError("copyDialog: dialog '%s' doesn't exist in new character sheet.",
                    newName.c_str());
        return nullptr;
    }
    return copyDialogFields(*context.source, *context.destination, *oldDialog, newName) ? position
                                                                                        : nullptr;
}

const char* executeCopylist(ScriptContext& context, const char* position) {
    std::string oldName;
    std::string newName;
    position = readTwoNames(context, position, oldName, newName, "String expected for copyList");
    if (position == nullptr)
        return nullptr;
    CharacterSheet& to = *context.destination;
    SheetListRecord* newList = newName.empty() ? nullptr : findListByName(&to, newName);
    if (newList == nullptr) {
        scriptError("copyList: can't find new list '%s'", newName.c_str());
        return nullptr;
    }
    SheetListRecord* oldList = oldName.empty() ? nullptr : findListByName(context.source, oldName);
    if (oldList == nullptr) {
        scriptError("copyList: can't find old list '%s'", oldName.c_str());
        return nullptr;
    }
    DataSheetCategory* category =
        to.gameSystem != nullptr && !newList->category.empty()
            ? findGameSystemCategory(*to.gameSystem, newList->category, true)
            : nullptr;
    ItemListBox* listBox = to.view != nullptr ? to.view->listBoxOfList(*newList, false) : nullptr;
    return copyItemChain(category, to, newList, listBox, *context.source, oldList->firstItem.get(),
                         nullptr, 0)
               ? position
               : nullptr;
}

const char* executeNotes(ScriptContext& context, const char* position) {
    std::string text;
    position = scanToDelimiter(position, text, kScriptBufferSize, ";");
    if (position == nullptr)
        return nullptr;
    text = trimWhiteSpace(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (!expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    context.destination->notesText = text;
    context.destination->flags |= kSheetModified;
    return position;
}

const char* executeDatasheet(ScriptContext& context, const char* position) {
    std::vector<std::string> names;
    position = readScriptArguments(context, position, names, "Missing ; after datasheet");
    if (position == nullptr || !dataSheetsAvailable())
        return nullptr;
    installedDataSheets->closeSelectionWindow();
    CharacterSheet& sheet = *context.destination;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        const bool ok = name[0] == '@' ? loadListedDataSheets(sheet, name.substr(1))
                                       : installedDataSheets->loadForSheet(sheet, name);
        if (!ok)
            return nullptr;
    }
    return position;
}

const char* executePurgeDatasheet(ScriptContext& /*context*/, const char* position, int code) {
    std::vector<std::string> names;
    position = readRawNames(position, names);
    if (position == nullptr || !dataSheetsAvailable())
        return nullptr;
    installedDataSheets->closeSelectionWindow();
    for (const std::string& name : names) {
        if (code == kScriptPurgedatasheet)
            installedDataSheets->unload(name);
        else
            installedDataSheets->removeItems(name);
    }
    return position;
}
