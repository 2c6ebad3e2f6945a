#pragma once
// Character sheets that the benchmarks generate, read and write in memory:
// the twelve lists of a large sheet, and reading and writing it through the
// sheet file's reader and writer.

#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"

#include <memory>
#include <string>

// Twelve lists holding that many records in all, numbered across the sheet;
// every tenth record of a list opens a sublist holding the next four. The
// line of each item comes from itemLine(number, inSublist).
template <typename ItemLine>
std::string twelveGeneratedLists(int items, ItemLine itemLine) {
    constexpr int kLists = 12;
    std::string text;
    int number = 0;
    for (int list = 0; list < kLists; ++list) {
        const int count = items / kLists + (list < items % kLists ? 1 : 0);
        text += "list List" + std::to_string(list) + " var total" + std::to_string(list) + " 0\n";
        for (int i = 0; i < count;) {
            if (i % 10 == 0 && i + 5 <= count) {
                text += "sublist Group" + std::to_string(number++) + " memlist\n";
                for (int child = 0; child < 4; ++child, ++number)
                    text += " " + itemLine(number, true);
                text += "end\n";
                i += 5;
            } else {
                text += itemLine(number++, false);
                ++i;
            }
        }
        text += "end\n";
    }
    return text;
}

// Null when the sheet does not read.
inline std::unique_ptr<CharacterSheet> readSheetInMemory(const std::string& bytes) {
    auto sheet = std::make_unique<CharacterSheet>();
    MemoryFileTarget target(bytes);
    sheet->title = "bench.chr";
    KeywordFileContext context;
    context.file = &target;
    if (!readCharacterSheetFile(*sheet, context))
        return nullptr;
    return sheet;
}

inline std::string writeSheetInMemory(CharacterSheet& sheet, bool binary) {
    MemoryFileTarget target;
    KeywordFileContext context;
    context.file = &target;
    context.binary = binary;
    writeCharacterSheet(sheet, context);
    return target.takeBytes();
}
