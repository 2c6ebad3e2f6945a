// The sheet-wide parts of a copy: information fields, data sheets,
// associated files, help texts, script-added variables, placement.

#include "scripts/sheet_copy.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "expr/symbol_table.h"
#include "itemtree/list_find.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_fields.h"
#include "sheet/game_systems.h"

#include <algorithm>

namespace {

// Null until setSheetCopyDataSheetLoader is called; until then copyUsedDataSheets passes over the
// sheets it would load.
SheetCopyDataSheetLoader dataSheetLoader = nullptr;

bool sameGameSystem(const CharacterSheet& a, const CharacterSheet& b) {
    return equalTextNoCase(a.gameSystemName, b.gameSystemName);
}

bool hasName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& each) { return equalTextNoCase(each, name); });
}

// The result points into the game system's own collection, so use it before anything loads or
// unloads data sheets.
const LoadedDataSheet* findLoaded(const CharacterSheet& sheet, const std::string& name) {
    if (sheet.gameSystem == nullptr)
        return nullptr;
    for (const LoadedDataSheet& loaded : sheet.gameSystem->loadedDataSheets)
        if (equalTextNoCase(loaded.fileName, name))
            return &loaded;
    return nullptr;
}

// Fills gaps only: a help text the new sheet already has is kept, and dialogs or lists without a
// namesake are passed over.
void copyMissingHelpTexts(CharacterSheet& newSheet, CharacterSheet& oldSheet) {
    for (int i = 0; i < oldSheet.dialogCount && i < kMaxSheetDialogs; ++i) {
        const SheetDialogRecord& oldDialog = oldSheet.dialogs[static_cast<std::size_t>(i)];
        SheetDialogRecord* newDialog = findDialogByName(newSheet, oldDialog.name);
        if (newDialog != nullptr && !hasText(newDialog->help))
            newDialog->help = oldDialog.help;
    }
    for (int i = 0; i < oldSheet.listCount && i < kMaxSheetLists; ++i) {
        const SheetListRecord& oldList = oldSheet.lists[static_cast<std::size_t>(i)];
        SheetListRecord* newList =
            oldList.name.empty() ? nullptr : findListByName(&newSheet, oldList.name);
        if (newList != nullptr && !hasText(newList->help))
            newList->help = oldList.help;
    }
}

} // namespace

void keepWindowOpenFlag(uint32_t& newFlags, uint32_t oldFlags, uint32_t open) {
    // Only the open bit is taken from the old flags. With open 0001, new 0110 and old 1001 the
    // result is 0111.
    newFlags = (newFlags & ~open) | (oldFlags & open);
}

void setSheetCopyDataSheetLoader(SheetCopyDataSheetLoader loader) {
    dataSheetLoader = loader;
}

// Fields follow different rules: some are always overwritten, some only when the old sheet has a
// value, so that an empty one does not wipe out what the template supplies. When a data sheet
// fails to load the result is 0, with the fields before that step already changed.
int copySheetInfo(CharacterSheet& newSheet, CharacterSheet& oldSheet) {
    newSheet.created = oldSheet.created;
    newSheet.printTemplateFile = oldSheet.printTemplateFile;
    newSheet.templateFile = oldSheet.templateFile;
    if (!oldSheet.chargenTemplate.empty())
        newSheet.chargenTemplate = oldSheet.chargenTemplate;
    if (!oldSheet.chargenScript.empty())
        newSheet.chargenScript = oldSheet.chargenScript;
    // Just this one bit comes from the old sheet, whether set or clear; the other flags stay as
    // they are.
    newSheet.flags = (newSheet.flags & ~kSheetRunChargen) | (oldSheet.flags & kSheetRunChargen);
    if (hasText(oldSheet.description))
        newSheet.description = oldSheet.description;
    if (hasText(oldSheet.copyright))
        newSheet.copyright = oldSheet.copyright;
    if (hasText(oldSheet.ruleSet))
        newSheet.ruleSet = oldSheet.ruleSet;
    // Here the new sheet's own value wins, and the old one only fills an empty field.
    if (!oldSheet.sheetType.empty() && newSheet.sheetType.empty())
        newSheet.sheetType = oldSheet.sheetType;
    // The larger limit is kept: 3 and 5 give 5 whichever sheet holds which.
    newSheet.maxAttempts = std::max(newSheet.maxAttempts, oldSheet.maxAttempts);
    if (!copyUsedDataSheets(oldSheet, newSheet))
        return 0;
    if (oldSheet.associatedFiles)
        newSheet.associatedFiles = oldSheet.associatedFiles;
    copyMissingHelpTexts(newSheet, oldSheet);
    return 1;
}

int copyUsedDataSheets(CharacterSheet& oldSheet, CharacterSheet& newSheet) {
    // Data sheets belong to a game system, so between different systems there is nothing to load,
    // and that counts as success.
    if (!sameGameSystem(oldSheet, newSheet))
        return 1;
    for (const std::string& name : oldSheet.usedDataSheets) {
        if (hasName(newSheet.usedDataSheets, name))
            continue;
        const LoadedDataSheet* loaded = findLoaded(oldSheet, name);
        // A sheet is loaded only if the old game system still has it and its level equals the new
        // sheet's; otherwise it is skipped without a message.
        if (loaded == nullptr || loaded->level != newSheet.level || dataSheetLoader == nullptr)
            continue;
        if (!dataSheetLoader(newSheet, name))
            return 0;
    }
    return 1;
}

int copyScriptVariables(CharacterSheet& newSheet, CharacterSheet& oldSheet) {
    for (const DataSheetDefine& old : oldSheet.defines) {
        if (!old.scriptAdded)
            continue;
        // Names are compared by their defineKey without regard to case, so two spellings with the
        // same key count as one variable.
        const std::string key = defineKey(old.name);
        auto found = std::find_if(newSheet.defines.begin(), newSheet.defines.end(),
                                  [&](const DataSheetDefine& each) {
                                      return equalTextNoCase(defineKey(each.name), key);
                                  });
        if (found != newSheet.defines.end()) {
            // The mark is set on the existing entry as well, so that a later copy from this sheet
            // carries the variable on. Its kind and name stay as the new sheet has them.
            found->scriptAdded = true;
            if (found->text != old.text)
                found->text = old.text;
            continue;
        }
        DataSheetDefine define;
        define.kind = old.kind;
        define.scriptAdded = true;
        define.name = old.name;
        define.text = old.text;
        // The symbol is defined before the entry is added, so a failure leaves no entry in defines
        // without its symbol. A sheet without a symbol table fails in the same way.
        if (!newSheet.symbols || defineVariable(*newSheet.symbols, old.name, old.text, nullptr,
                                                nullptr, nullptr) == nullptr) {
            scriptError("Unable to define script-added variable %s.", old.name.c_str());
            return 0;
        }
        newSheet.defines.push_back(std::move(define));
    }
    return 1;
}

void copyWindowPositions(CharacterSheet& newSheet, CharacterSheet& oldSheet) {
    // Between different game systems the new sheet keeps the template's window layout.
    if (!sameGameSystem(oldSheet, newSheet))
        return;
    for (int i = 0; i < oldSheet.listCount && i < kMaxSheetLists; ++i) {
        const SheetListRecord& oldList = oldSheet.lists[static_cast<std::size_t>(i)];
        SheetListRecord* newList =
            oldList.name.empty() ? nullptr : findListByName(&newSheet, oldList.name);
        // A list the new sheet lacks, or one without a name, has no window to place.
        if (newList == nullptr)
            continue;
        newList->x = oldList.x;
        newList->y = oldList.y;
        newList->width = oldList.width;
        newList->height = oldList.height;
        keepWindowOpenFlag(newList->flags, oldList.flags, kListWindowOpen);
    }
    for (int i = 0; i < oldSheet.dialogCount && i < kMaxSheetDialogs; ++i) {
        const SheetDialogRecord& oldDialog = oldSheet.dialogs[static_cast<std::size_t>(i)];
        if (SheetDialogRecord* newDialog = findDialogByName(newSheet, oldDialog.name)) {
            // Dialogs take over only their position, while lists above also take their width and
            // height.
            newDialog->x = oldDialog.x;
            newDialog->y = oldDialog.y;
            keepWindowOpenFlag(newDialog->flags, oldDialog.flags, kDialogWindowOpen);
        }
    }
    newSheet.notesRect = oldSheet.notesRect;
    newSheet.detailsRect = oldSheet.detailsRect;
}
