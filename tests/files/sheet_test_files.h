#pragma once
// Sheets written to and read from memory for the sheet-format tests.

#include "files/keyword_table.h"
#include "files/sheet_format.h"

#include <string>

// Writes with the sheet's own context into memory.
inline std::string writeSheetToMemory(CharacterSheet& sheet, bool binary, int& status) {
    MemoryFileTarget target;
    beginKeywordWrite(sheet.file, &target);
    sheet.file.binary = binary;
    if (binary)
        status = writeInt32(sheet.file, static_cast<int32_t>(kKeywordFileMagic));
    else
        status = kTokenOk;
    if (status == kTokenOk)
        status = writeSheetSections(sheet);
    if (status == kTokenOk)
        status = flushWriteBuffer(sheet.file);
    sheet.file.file = nullptr;
    return target.takeBytes();
}

// Points the sheet's context at the bytes and decides their encoding.
struct SheetReadSource {
    SheetReadSource(CharacterSheet& sheet, std::string bytes) : target(std::move(bytes)) {
        beginKeywordRead(sheet.file, &target);
        sheet.file.fileName = "test.chr";
        probeBinaryMagic(sheet.file);
    }
    MemoryFileTarget target;
};

// The sheet-level loop as the sheet reader runs it, without resolving game
// systems or loading data sheets: 1 read, 0 failed.
inline int readSheetForTest(CharacterSheet& sheet, std::string bytes) {
    SheetReadSource source(sheet, std::move(bytes));
    char header[128];
    if (readStringToken(sheet.file, header, sizeof header) != kTokenOk ||
        std::string(header) != kSheetHeader)
        return 0;
    for (;;) {
        char word[256];
        const int keyword = readKeyword(sheet.file, word, sizeof word);
        if (keyword == kKeywordEnd || keyword < 0)
            break;
        if (keyword == kKeywordDatafile) {
            if (!readDataFileSection(sheet, sheet.usedDataSheets))
                return 0;
            continue;
        }
        if (readSheetKeyword(sheet, keyword, 0) != 1)
            return 0;
    }
    if (sheet.dataMenu.empty())
        buildDefaultDataMenu(sheet);
    sheet.file.file = nullptr;
    return 1;
}
