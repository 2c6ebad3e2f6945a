#pragma once
// Sheets written to and read from memory for the sheet-format tests.

#include "keywords/keyword_table.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_writer.h"

#include <string>

// Writes the sheet's sections into memory.
inline std::string writeSheetToMemory(CharacterSheet& sheet, bool binary, int& status) {
    MemoryFileTarget target;
    KeywordFileContext context;
    beginKeywordWrite(context, &target);
    context.binary = binary;
    if (binary)
        status = writeInt32(context, static_cast<int32_t>(kKeywordFileMagic));
    else
        status = kTokenOk;
    if (status == kTokenOk)
        status = writeSheetSections(sheet, context);
    if (status == kTokenOk)
        status = flushWriteBuffer(context);
    return target.takeBytes();
}

// A token stream over the bytes, their encoding decided.
struct SheetReadSource {
    explicit SheetReadSource(std::string bytes) : target(std::move(bytes)) {
        beginKeywordRead(context, &target);
        context.fileName = "test.chr";
        probeBinaryMagic(context);
    }
    MemoryFileTarget target;
    KeywordFileContext context;
};

// The sheet-level loop as the sheet reader runs it, without resolving game
// systems or loading data sheets: whether it was read.
inline bool readSheetForTest(CharacterSheet& sheet, SheetReadSource& source) {
    KeywordFileContext& context = source.context;
    char header[128];
    if (readStringToken(context, header, sizeof header) != kTokenOk ||
        std::string(header) != kSheetHeader)
        return false;
    for (;;) {
        char word[256];
        const int keyword = readKeyword(context, word, sizeof word);
        if (keyword == kKeywordEnd || keyword < 0)
            break;
        if (keyword == kKeywordDatafile) {
            if (!readDataFileSection(context, sheet.usedDataSheets))
                return false;
            continue;
        }
        if (readSheetKeyword(sheet, context, keyword, 0) != SheetKeywordRead::kRead)
            return false;
    }
    if (sheet.dataMenu.empty())
        buildDefaultDataMenu(sheet);
    return true;
}

inline bool readSheetForTest(CharacterSheet& sheet, std::string bytes) {
    SheetReadSource source(std::move(bytes));
    return readSheetForTest(sheet, source);
}
