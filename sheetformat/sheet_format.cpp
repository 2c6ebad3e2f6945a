/*
 * Reads the top level of a character sheet and its smaller sections into a CharacterSheet.
 * readSheetKeyword gets a keyword that was already taken from the stream, consumes its operands
 * and says whether it was read, failed or is not one of its own. Operand readers pass their token
 * status through operandReadResult, which turns it into success or failure, while list and dialog
 * sections go to their own readers and fill the next slot of the sheet. Resolution and number
 * sizes are stored as they are met, so the order of keywords in the file matters.
 */
#include "sheetformat/sheet_format.h"

#include "core/damaged_file.h"
#include "core/file_version.h"
#include "core/host.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_table.h"
#include "sheetformat/sheet_dialog_format.h"
#include "sheetformat/sheet_format_io.h"
#include "sheetformat/sheet_list_format.h"

#include <optional>
#include <string>

namespace {

// Reads a 16-bit number into a wider field and keeps its sign. The field is untouched when the
// read fails.
bool readInt16Into(KeywordFileContext& context, int32_t& field) {
    int16_t value = 0;
    const int status = readInt16(context, value);
    if (status == kTokenOk)
        field = value;
    return operandReadResult(context, status);
}

bool readSizeNibble(KeywordFileContext& context, int& field) {
    int16_t value = 0;
    const int status = readInt16(context, value);
    // Only the low four bits are kept: 8 stays 8, while 24 (binary 11000) also becomes 8. The
    // result is thus between 0 and 15, even for negative input.
    if (status == kTokenOk)
        field = value & 15;
    return operandReadResult(context, status);
}

bool readFixedOperand(KeywordFileContext& context, std::string& field, int size) {
    return operandReadResult(context, readFixedStringValue(context, field, size));
}

bool readTextOperand(KeywordFileContext& context, ItemText& field) {
    return operandReadResult(context, readTextValue(context, field));
}

// The token layer tells nothing when a long text fails.
bool readLongTextOperand(KeywordFileContext& context, std::optional<std::string>& field,
                         std::optional<std::string> (*read)(KeywordFileContext&)) {
    field = read(context);
    // A missing text is passed on as the end of the file and not as kTokenReadFailed, the status
    // for which the section readers here give no message of their own.
    return operandReadResult(context, field ? kTokenOk : kTokenEndOfFile);
}

// Returns 1 for a keyword that was read, 0 for failed operands and -1 for a keyword that does not
// belong in an "info" section. Bare flags such as "notesopen" have no operands and cannot fail.
int readInfoKeyword(CharacterSheet& sheet, KeywordFileContext& context, int keyword) {
    switch (keyword) {
    case kKeywordNotes:
        return readLongTextOperand(context, sheet.notesText, readLongText);
    case kKeywordRichtext:
        return readLongTextOperand(context, sheet.detailsText, readLongText32);
    case kKeywordNotesloc:
        return operandReadResult(context, readScaledRect(sheet, context, sheet.notesRect));
    case kKeywordRtloc: {
        // The rectangle and the two selection ends are read in this order, and each step runs only
        // if the one before succeeded, so status holds the first failure.
        int status = readScaledRect(sheet, context, sheet.detailsRect);
        if (status == kTokenOk)
            status = readInt32(context, sheet.detailsSelStart);
        if (status == kTokenOk)
            status = readInt32(context, sheet.detailsSelEnd);
        return operandReadResult(context, status);
    }
    case kKeywordNotesopen:
        sheet.flags |= kSheetNotesOpen;
        return 1;
    case kKeywordRtopen:
        sheet.flags |= kSheetDetailsOpen;
        return 1;
    case kKeywordCreated:
        return readFixedOperand(context, sheet.created, kCreatedSize);
    case kKeywordConstcost:
        sheet.loadFlags |= kSheetConstCost;
        return 1;
    case kKeywordRunchargen:
        sheet.flags |= kSheetRunChargen;
        return 1;
    default:
        return -1;
    }
}

// The names of a "datafile" or "assocfiles" section, up to its "end".
bool readNameSection(KeywordFileContext& context, std::vector<std::string>& names,
                     const char* message) {
    // Apart from "end", a word that happens to be a keyword still counts as a name, so a file
    // called "list" is accepted. The end of the file is an error here, unlike in the "info" and
    // "define" sections.
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context, word);
        if (keyword == kKeywordEnd)
            return true;
        if (keyword == kTokenEndOfFile) {
            showMessage("%s", message);
            return false;
        }
        if (keyword == kTokenReadFailed || (keyword < 0 && keyword != kTokenNotKeyword))
            return false;
        names.push_back(std::move(word));
    }
}

SheetKeywordRead readOutcome(bool read) {
    return read ? SheetKeywordRead::kRead : SheetKeywordRead::kFailed;
}

bool isDefineKind(int keyword) {
    return keyword == kKeywordVar || keyword == kKeywordFunc || keyword == kKeywordArray;
}

} // namespace

// Reads keywords up to "end" and also accepts the end of the file as a close.
bool readInfoSection(CharacterSheet& sheet, KeywordFileContext& context) {
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context, word);
        if (keyword == kKeywordEnd || keyword == kTokenEndOfFile)
            return true;
        if (keyword == kTokenReadFailed)
            return false;
        // A word that is no keyword has a code that is not positive. It is turned into -1 without
        // a lookup and so ends in the same message as a misplaced keyword.
        const int result = keyword > 0 ? readInfoKeyword(sheet, context, keyword) : -1;
        if (result < 0)
            showDamage("Data file format error: %s", word.c_str());
        // Only -1 gets the message above; a 0 comes from an operand reader whose status has
        // already passed through operandReadResult.
        if (result != 1)
            return false;
    }
}

// Names are appended to the caller's list, and those read before a failure stay in it.
bool readDataFileSection(KeywordFileContext& context, std::vector<std::string>& names) {
    return readNameSection(context, names, "Error reading data file list.");
}

bool readAssocFilesSection(CharacterSheet& sheet, KeywordFileContext& context) {
    // Collected in a local list first, so the sheet keeps its previous names if the section fails,
    // and a second section replaces the first.
    std::vector<std::string> names;
    if (!readNameSection(context, names, "Error reading associated file list."))
        return false;
    sheet.associatedFiles = std::move(names);
    return true;
}

// Works one token ahead, because "scriptadded" may or may not follow a definition. In "var a 1
// scriptadded func b 2 end", the first definition takes the marker, and "func" is then already in
// keyword when the loop starts again.
bool readDefineSection(CharacterSheet& sheet, KeywordFileContext& context, int32_t serial) {
    std::string word;
    int keyword = nextSheetKeyword(context, word);
    for (;;) {
        if (keyword == kKeywordEnd || keyword == kTokenEndOfFile)
            return true;
        if (!isDefineKind(keyword)) {
            if (keyword != kTokenReadFailed)
                showDamage("Unexpected token: %s", word.c_str());
            return false;
        }
        DataSheetDefine define;
        define.kind = keyword;
        define.dataSheetSerial = serial;
        int status = readStringValue(context, define.name);
        if (status == kTokenOk)
            status = readStringValue(context, define.text);
        // The text is not tried once the name has failed, in which case the message shows whatever
        // the name field holds. A status of kTokenReadFailed gives no message here.
        if (status != kTokenOk) {
            if (status != kTokenReadFailed)
                showDamage("Error reading definition of '%s'", define.name.c_str());
            return false;
        }
        keyword = nextSheetKeyword(context, word);
        if (keyword == kKeywordScriptadded) {
            define.scriptAdded = true;
            keyword = nextSheetKeyword(context, word);
        }
        // Stored once the definition is complete. Definitions from earlier rounds stay in the
        // sheet if a later one fails.
        sheet.defines.push_back(std::move(define));
    }
}

bool readMenuPosition(CharacterSheet& sheet, KeywordFileContext& context) {
    int16_t count = 0;
    if (!operandReadResult(context, readInt16(context, count)))
        return false;
    // A negative count would skip the loop and pass for an empty menu, so it is refused while the
    // old menu is still in place.
    if (count < 0) {
        showMessage("File inconsistency: %s", "menuposition");
        return false;
    }
    // The sheet holds 30 entries; further ones are read and dropped.
    sheet.dataMenu.clear();
    // With a count of 32, all 32 pairs are consumed and the last two dropped. Stopping at the
    // limit would leave their numbers in the stream to be read as keywords.
    for (int i = 0; i < count; ++i) {
        DataMenuEntry entry;
        int status = readInt16(context, entry.kind);
        if (status == kTokenOk)
            status = readInt16(context, entry.index);
        if (!operandReadResult(context, status))
            return false;
        if (i < kMaxDataMenuEntries)
            sheet.dataMenu.push_back(entry);
    }
    return true;
}

// Handles one keyword per call. The serial is passed on to the define, list and dialog readers.
// Sections that fail may leave part of their data in the sheet.
SheetKeywordRead readSheetKeyword(CharacterSheet& sheet, KeywordFileContext& context, int keyword,
                                  int32_t serial) {
    switch (keyword) {
    case kKeywordGamesystem:
        return readOutcome(readFixedOperand(context, sheet.gameSystemName, kGameSystemNameSize));
    case kKeywordDescription:
        return readOutcome(readTextOperand(context, sheet.description));
    case kKeywordSheettype:
        return readOutcome(readFixedOperand(context, sheet.sheetType, kGameSystemNameSize));
    case kKeywordHelp:
        return readOutcome(readFixedOperand(context, sheet.helpFile, kPathFieldSize));
    case kKeywordChargenScript:
        return readOutcome(readFixedOperand(context, sheet.chargenScript, kPathFieldSize));
    case kKeywordChargenTemplate:
        return readOutcome(readFixedOperand(context, sheet.chargenTemplate, kPathFieldSize));
    case kKeywordTemplate:
        return readOutcome(readFixedOperand(context, sheet.templateFile, kPathFieldSize));
    case kKeywordFilter:
        return readOutcome(readFixedOperand(context, sheet.filterFile, kPathFieldSize));
    case kKeywordPtemplate:
        return readOutcome(readFixedOperand(context, sheet.printTemplateFile, kPathFieldSize));
    case kKeywordRuleset:
        return readOutcome(readTextOperand(context, sheet.ruleSet));
    case kKeywordCopyright:
        return readOutcome(readTextOperand(context, sheet.copyright));
    case kKeywordTotalcostformula:
        return readOutcome(readTextOperand(context, sheet.totalCostFormula));
    case kKeywordScript:
        return readOutcome(readTextOperand(context, sheet.scriptFile));
    case kKeywordShortcuts:
        return readOutcome(readTextOperand(context, sheet.shortcuts));
    case kKeywordVersion: {
        int16_t version = 0;
        if (!operandReadResult(context, readInt16(context, version)))
            return SheetKeywordRead::kFailed;
        // Only a newer version is refused. An equal or older one passes, and the number is not
        // kept in the sheet.
        if (version > kCurrentFileVersion) {
            showMessage("This character sheet (version %d) cannot be read by this version of "
                        "the application (%d)",
                        version, kCurrentFileVersion);
            return SheetKeywordRead::kFailed;
        }
        return SheetKeywordRead::kRead;
    }
    case kKeywordRealsize:
        // Both sizes go into the reading context and not into the sheet, so they belong to this
        // one read.
        return readOutcome(readSizeNibble(context, context.realSize));
    case kKeywordIntsize:
        return readOutcome(readSizeNibble(context, context.intSize));
    case kKeywordLevel:
        return readOutcome(readInt16Into(context, sheet.level));
    case kKeywordMaxAttempts:
        return readOutcome(readInt16Into(context, sheet.maxAttempts));
    case kKeywordRounding:
        return readOutcome(readInt16Into(context, sheet.rounding));
    // The 16 bits are taken as unsigned, so a value read as -25536 becomes 40000. Dialog positions
    // are scaled with these fields as they are read, so these keywords have to come before the
    // sections that depend on them.
    case kKeywordPixinx:
    case kKeywordPixiny: {
        int16_t value = 0;
        if (!operandReadResult(context, readInt16(context, value)))
            return SheetKeywordRead::kFailed;
        (keyword == kKeywordPixinx ? sheet.filePixelsPerInchX : sheet.filePixelsPerInchY) =
            static_cast<uint16_t>(value);
        return SheetKeywordRead::kRead;
    }
    case kKeywordAutoid:
        return readOutcome(operandReadResult(context, readInt32(context, sheet.autoId)));
    case kKeywordMenuposition:
        return readOutcome(readMenuPosition(sheet, context));
    // The number has no use here, but it must be consumed or it would be taken for the next
    // keyword.
    case kKeywordMenupos: {
        int16_t ignored = 0;
        return readOutcome(operandReadResult(context, readInt16(context, ignored)));
    }
    case kKeywordInfo:
        return readOutcome(readInfoSection(sheet, context));
    case kKeywordAssocfiles:
        return readOutcome(readAssocFilesSection(sheet, context));
    case kKeywordDefine:
        return readOutcome(readDefineSection(sheet, context, serial));
    case kKeywordList: {
        // Checked before the slot is touched, because listCount is used as the index of the next
        // free one.
        if (sheet.listCount >= kMaxSheetLists) {
            showMessage("Too many lists.");
            return SheetKeywordRead::kFailed;
        }
        SheetListRecord& list = sheet.lists[sheet.listCount];
        if (!readListSection(sheet, context, list, serial))
            return SheetKeywordRead::kFailed;
        // Raised only after a complete read, so a list that failed is not counted.
        ++sheet.listCount;
        return SheetKeywordRead::kRead;
    }
    case kKeywordDialog: {
        if (sheet.dialogCount >= kMaxSheetDialogs) {
            showMessage("Too many dialogs!");
            return SheetKeywordRead::kFailed;
        }
        SheetDialogRecord& dialog = sheet.dialogs[sheet.dialogCount];
        if (!readDialogSection(sheet, context, dialog, serial))
            return SheetKeywordRead::kFailed;
        // The items cannot know their dialog's place in the sheet while they are read, so it is
        // filled in here. It has to happen before the count is raised: items of the first dialog
        // get 0.
        for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
            item->dialogIndex = static_cast<int16_t>(sheet.dialogCount);
        ++sheet.dialogCount;
        return SheetKeywordRead::kRead;
    }
    // Nothing has been consumed at this point, so the caller can still try the keyword elsewhere.
    default:
        return SheetKeywordRead::kNotSheetKeyword;
    }
}
