/*
 * Builds a sheet from a keyword file in two stages: the records are read in file order, then the
 * items get their values against the filled symbol table, and the lists are totalled last. A
 * failure at any stage travels up as false to readCharacterSheet, which drops the symbols, or on
 * success registers the sheet. Reads can nest, because evaluating a formula may read another sheet
 * file, so the shared in-progress flag is saved and put back around each read.
 */
#include "sheetfile/sheet_reader.h"

#include "core/damaged_file.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/string_ids.h"
#include "datasheets/character_sheet_reader.h"
#include "datasheets/used_data_sheets.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"
#include "items/list_change_expression.h"
#include "itemtree/item_visitor.h"
#include "keywords/keyword_file_target.h"
#include "keywords/keyword_table.h"
#include "scripts/script_run.h"
#include "sheet/game_systems.h"
#include "sheet/loaded_sheets.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"
#include "valuation/sheet_release.h"

#include <cstdio>
#include <ctime>
#include <new>

namespace {

constexpr unsigned kLevelBelowHelp = 120;
constexpr unsigned kLevelAboveHelp = 131;
constexpr int kHeaderSize = 128;

// Raised before use, so the first sheet gets 1. A read that fails after the header has used up its
// number too, so serials can have gaps.
int32_t lastLoadSerial = 0;

std::string currentDateText() {
    const std::time_t now = std::time(nullptr);
    // Both a failed time call and a failed conversion leave a null pointer, which selects the
    // fixed text below.
    const std::tm* local = now == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&now);
    if (!local)
        return "01/01/1997 01:00:00";
    char text[kCreatedSize + 16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local->tm_mon + 1,
                  local->tm_mday, local->tm_year + 1900, local->tm_hour, local->tm_min,
                  local->tm_sec);
    return text;
}

bool prepareSheet(CharacterSheet& sheet, KeywordFileContext& context) {
    sheet.created = currentDateText();
    sheet.flags &= ~kSheetModified;
    beginKeywordRead(context, context.file);
    // The token layer names the file in the messages it shows.
    context.fileName = sheet.title;
    sheet.symbols = createSymbolTable();
    if (!sheet.symbols)
        return false;
    // The table holds the address of the sheet, so the record must not be moved while the table is
    // in use.
    sheet.symbols->owner = &sheet;
    sheet.symbols->recomputationHooks = &listTotalsRecomputationHooks();
    sheet.filePixelsPerInchX = 0;
    sheet.filePixelsPerInchY = 0;
    return true;
}

// Tells three failures apart: a damaged header, which needs no further message, a file with
// nothing in it, and a file that starts with some other text.
bool readHeader(CharacterSheet& sheet, KeywordFileContext& context) {
    probeBinaryMagic(context);
    char header[kHeaderSize] = {};
    const int status = readStringToken(context, header, kHeaderSize);
    // A header cut inside its quotes was reported by the token layer.
    if (status == kTokenReadFailed && context.file != nullptr)
        return false;
    // A failed read gets here only when the context has no file; it is reported like an empty
    // file.
    if (status == kTokenEndOfFile || status == kTokenReadFailed) {
        showMessageCaption(nullptr, "Empty File", kMessageExclamation,
                           "The character sheet file %s is empty.", sheet.title.c_str());
        return false;
    }
    // The match is exact, case included.
    if (status != kTokenOk || std::string(header) != kSheetHeader) {
        showMessage("File %s is not a character sheet file.", sheet.title.c_str());
        return false;
    }
    return true;
}

// Defines read since the given index are compiled; a failure is reported and
// reading goes on with the define kept as text.
void compileDefinesFrom(CharacterSheet& sheet, std::size_t first) {
    // Starting at the old size leaves earlier defines alone: with 3 present and 2 just read, only
    // indexes 3 and 4 are compiled.
    for (std::size_t i = first; i < sheet.defines.size(); ++i) {
        const DataSheetDefine& define = sheet.defines[i];
        if (compileDefine(*sheet.symbols, define))
            continue;
        const std::string error = exprErrorText();
        showMessage("Error: '%s': '%s': %s", error.c_str(), define.name.c_str(),
                    define.text.c_str());
    }
}

// The keyword read only fills in the name. The record is then looked up or added under that name,
// and the sheet keeps a pointer to it, which the level check and the copying of defines use later.
bool readGameSystem(CharacterSheet& sheet, KeywordFileContext& context) {
    if (readSheetKeyword(sheet, context, kKeywordGamesystem, 0) != SheetKeywordRead::kRead)
        return false;
    registerGameSystem(sheet.gameSystemName);
    sheet.gameSystem = findOrAddGameSystem(sheet.gameSystemName, gameSystemList);
    return sheet.gameSystem != nullptr;
}

bool readDataFiles(CharacterSheet& sheet, KeywordFileContext& context, bool loadDataSheets) {
    std::vector<std::string> names;
    // The section is read even when the data sheets are not wanted, since the cursor has to move
    // past it to the next keyword.
    if (!readDataFileSection(context, names))
        return false;
    if (loadDataSheets)
        for (const std::string& name : names)
            loadDataSheetByName(&sheet, name, true); // a failed load does not stop the read
    return true;
}

bool readKeywordOperands(CharacterSheet& sheet, KeywordFileContext& context, int keyword,
                         const std::string& word, int32_t serial, bool loadDataSheets) {
    // These three keywords need work beyond storing their operands, and it is done at once, so
    // that it is complete before the next keyword is read.
    switch (keyword) {
    case kKeywordGamesystem:
        return readGameSystem(sheet, context);
    case kKeywordDatafile:
        return readDataFiles(sheet, context, loadDataSheets);
    case kKeywordDefine: {
        const std::size_t first = sheet.defines.size();
        if (readSheetKeyword(sheet, context, keyword, 0) != SheetKeywordRead::kRead)
            return false;
        compileDefinesFrom(sheet, first);
        return true;
    }
    default:
        break;
    }
    const SheetKeywordRead result = readSheetKeyword(sheet, context, keyword, serial);
    // Only a keyword that has no place at sheet level is reported here; other failed reads just
    // return false.
    if (result == SheetKeywordRead::kNotSheetKeyword)
        showMessage("File inconsistency: %s", word.c_str());
    return result == SheetKeywordRead::kRead;
}

// The sheet-level keywords up to "end". A clean end of the file before
// "end" keeps what was read, and the sheet notes it for whoever opens it
// (a window warns, or refuses a sheet that lost its dialogs); a read error
// fails, since a sheet saved from a half-read file would lose the rest of it.
bool readSheetBody(CharacterSheet& sheet, KeywordFileContext& context, int32_t serial,
                   bool loadDataSheets) {
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context, word);
        // The outcomes with their own treatment are tested before the general test for a negative
        // code, which would otherwise be free to swallow them.
        if (keyword == kKeywordEnd)
            return true;
        if (keyword == kTokenEndOfFile) {
            sheet.loadFlags |= kSheetEndedEarly;
            return true;
        }
        if (keyword == kTokenNotKeyword) {
            showDamage("Keyword expected, found %s instead (file %s, line %d)", word.c_str(),
                       sheet.title.c_str(), currentLineNumber(context));
            return false;
        }
        if (keyword < 0) {
            // The token layer has reported what made a read fail.
            if (keyword != kTokenReadFailed)
                showDamage("Error reading character sheet file %s at line %d.", sheet.title.c_str(),
                           currentLineNumber(context));
            return false;
        }
        if (!readKeywordOperands(sheet, context, keyword, word, serial, loadDataSheets))
            return false;
    }
}

// The first sheet read for a game system sets its level; later sheets are only compared with it.
// With the level at -1, a sheet of level 3 sets it to 3, and a following sheet of level 2 brings
// the "below" message. A difference never stops the read or changes the stored level.
void compareLevels(CharacterSheet& sheet, GameSystemRecord& gameSystem) {
    if (gameSystem.level == -1) {
        gameSystem.level = sheet.level;
        return;
    }
    if (!levelWarningsEnabled || gameSystem.level == sheet.level)
        return;
    if (gameSystem.level > sheet.level)
        showMessageIdHelp(kMessageExclamation, kLevelBelowHelp, IDS_LEVEL_BELOW_GAME_SYSTEM,
                          sheet.level, gameSystem.level);
    else
        showMessageIdHelp(kMessageExclamation, kLevelAboveHelp, IDS_LEVEL_ABOVE_GAME_SYSTEM,
                          sheet.level, gameSystem.level);
}

// The value as read becomes the item's base level.
void storeBaseLevel(ItemRecord& item) {
    // A value of another kind leaves the base level as it was.
    if (item.value.kind() == kExprInteger)
        item.baseLevel = item.value.integer();
    else if (item.value.kind() == kExprReal)
        item.baseLevel = item.value.real();
}

// Gives each item its position and value, going into a sublist before moving to the next sibling.
// Positions start again at 0 in each sublist: for A, B with children C and D, then E, they are A
// 0, B 1, C 0, D 1, E 2. The first item that cannot be set ends the whole walk.
bool bindItemChain(CharacterSheet& sheet, SheetListRecord& list, ItemRecord* first) {
    int32_t index = 0;
    for (ItemRecord* item = first; item; item = item->next.get(), ++index) {
        // The item is made quiet while its value is set and checked. Its own quiet bit is
        // remembered here and put back before the result is looked at, so a failure restores it as
        // well.
        const uint32_t quiet = item->flags & kItemQuiet;
        item->flags |= kItemQuiet;
        item->index = index;
        const std::string levelText = textOrEmpty(item->levelText);
        const bool set = setItemValue(sheet, &list, *item, levelText, false, false) == 1;
        if (set)
            checkItemLevel(*item);
        item->flags = (item->flags & ~kItemQuiet) | quiet;
        if (!set) {
            showMessage("Unable to set list item '%s' for list '%s'",
                        textOrEmpty(item->name).c_str(), list.name.c_str());
            return false;
        }
        // Comes after the level check, so the base level is taken from the value as it stands once
        // that check has run.
        storeBaseLevel(*item);
        if (item->isSublist() && !bindItemChain(sheet, list, item->firstChild.get()))
            return false;
    }
    return true;
}

bool bindList(CharacterSheet& sheet, SheetListRecord& list) {
    // The constant-cost flag is off while the list is bound and comes back on every normal return,
    // bound or not, but only if it was set before.
    const uint32_t constCost = sheet.loadFlags & kSheetConstCost;
    sheet.loadFlags &= ~kSheetConstCost;
    bool bound = false;
    {
        // The inner block ends the deferral before the dependants are evaluated below, when all
        // items of the list have their values.
        DeferredListUpdates deferred;
        bound = bindItemChain(sheet, list, list.firstItem.get());
    }
    if (bound)
        reEvaluateTreeDependants(sheet, &list, list.firstItem.get());
    sheet.loadFlags |= constCost;
    return bound;
}

// Each list is totalled once and then gets its change expression, which
// follows the total from there on; a faulty one is reported and the sheet
// still opens.
void totalSheetLists(CharacterSheet& sheet) {
    forEachSheetList(sheet, [&](SheetListRecord& list) {
        computeWholeListTotal(sheet, list);
        bindListChangeExpression(sheet, list);
    });
}

// Lists held by the sheet itself are bound before those that belong to dialog items, and the first
// failure stops the rest. A dialog item of list kind may have no list and is then passed over.
bool bindSheetItems(CharacterSheet& sheet) {
    for (int i = 0; i < sheet.listCount; ++i)
        if (!bindList(sheet, sheet.lists[i]))
            return false;
    for (int i = 0; i < sheet.dialogCount; ++i)
        for (DialogItem* item = sheet.dialogs[i].firstItem.get(); item; item = item->next.get())
            if (item->kind == kDlgItemList && item->list && !bindList(sheet, *item->list))
                return false;
    return true;
}

bool readWholeSheet(CharacterSheet& sheet, KeywordFileContext& context, int32_t serial,
                    bool loadDataSheets) {
    if (!prepareSheet(sheet, context)) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return false;
    }
    if (!readHeader(sheet, context))
        return false;
    // Assigned before the body is read, so formulas evaluated during binding already have a serial
    // under which the sheet cache can note this sheet as the one asking.
    sheet.loadSerial = ++lastLoadSerial;
    if (!readSheetBody(sheet, context, serial, loadDataSheets))
        return false;
    // The body can end without a game system keyword. The steps below dereference the record, so
    // the read has to stop here.
    if (!sheet.gameSystem || sheet.gameSystemName.empty()) {
        showMessage("No game system specified for this character sheet");
        return false;
    }
    compareLevels(sheet, *sheet.gameSystem);
    // A data menu that came with the file is kept.
    if (sheet.dataMenu.empty())
        buildDefaultDataMenu(sheet);
    // A false return below leaves this flag set, as does an exception; readCharacterSheet puts the
    // earlier value back in either case.
    sheetReadInProgress = true;
    if (!bindSheetItems(sheet) || !copyDataSheetDefines(sheet, sheet.gameSystem->defines))
        return false;
    // Totals were left for the end; from here a total that changes reaches
    // whatever depends on it as it would in an open sheet.
    sheetReadInProgress = false;
    totalSheetLists(sheet);
    return true;
}

} // namespace

bool readCharacterSheetFile(CharacterSheet& sheet, KeywordFileContext& context) {
    return readCharacterSheet(sheet, context, 0, true);
}

bool readCharacterSheet(CharacterSheet& sheet, KeywordFileContext& context, int32_t dataSheetSerial,
                        bool loadDataSheets) {
    // A formula of the sheet being read can read another sheet file: that
    // read ends inside this one.
    const bool outerRead = sheetReadInProgress;
    // Messages shown during the read carry the title of this sheet.
    const MessageCaptionScope caption(sheet.title);
    bool read = false;
    try {
        read = readWholeSheet(sheet, context, dataSheetSerial, loadDataSheets);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    }
    // Runs after success, failure and exhausted memory alike. For a nested read it gives the outer
    // one its state back, for instance true while the outer sheet is binding its items.
    sheetReadInProgress = outerRead;
    if (!read) {
        releaseSheetSymbols(sheet);
        return false;
    }
    sheet.loadFlags |= kSheetLoaded;
    // Cleared again after binding and totalling, so that a sheet fresh from its file does not
    // count as edited.
    sheet.flags &= ~kSheetModified;
    // Registration comes last: a sheet whose read failed is not entered, and a search by serial
    // does not meet it through this call.
    registerLoadedSheet(sheet);
    return true;
}

void installCharacterSheetReader() {
    setCharacterSheetReader(
        [](CharacterSheet& sheet, KeywordFileContext& context, int32_t dataSheetSerial) {
            // With loading off, a sheet read as a data sheet does not pull in the data files it
            // names in turn.
            return readCharacterSheet(sheet, context, dataSheetSerial, false);
        });
}

std::unique_ptr<CharacterSheet> readSheetWithoutWindow(std::FILE* file, const std::string& path) {
    // Declared outside the try block so that the code at the end can still free the records after
    // an exception.
    std::unique_ptr<CharacterSheet> sheet;
    try {
        sheet = std::make_unique<CharacterSheet>();
        sheet->title = fileNamePart(path);
        sheet->path = path;
        StdioFileTarget target(file);
        KeywordFileContext context;
        context.file = &target;
        if (readCharacterSheetFile(*sheet, context))
            return sheet;
    } catch (const std::bad_alloc&) {
        showMessage("Insufficient memory.");
    }
    // Reached after a failed read or an exception. The pointer is null only if the record itself
    // could not be allocated.
    if (sheet)
        freeCharacterSheetData(*sheet);
    return nullptr;
}
