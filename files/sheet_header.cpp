/*
 * Opens a sheet file, reads it without a window and hands back only a record that passes the check
 * for opening.
 */
#include "files/sheet_header.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_opening.h"
#include "sheetfile/sheet_reader.h"
#include "valuation/sheet_release.h"

#include <cstdio>

std::unique_ptr<CharacterSheet> openSheetHeader(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) {
        showMessage("Cannot open file %s", path.c_str());
        return nullptr;
    }
    std::unique_ptr<CharacterSheet> sheet = readSheetWithoutWindow(file.get(), path);
    if (sheet && !sheetCanOpen(*sheet)) {
        // The record's lists, symbols and texts are released by hand before the pointer deletes
        // the record itself.
        freeCharacterSheetData(*sheet);
        return nullptr;
    }
    return sheet;
}
