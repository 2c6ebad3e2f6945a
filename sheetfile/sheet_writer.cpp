/*
 * Writes a whole sheet or template as a keyword file, after bringing the sheet up to date in
 * memory. writeCharacterSheet stamps the screen resolution, then resets window positions for a
 * template, or for other kinds adds the data sheets whose serials its items carry to the used
 * ones. Both steps change the sheet itself and come before writeSheetSections, so that the
 * sections are written from the result. A status other than kTokenOk skips the later writes and is
 * reported once at the end.
 */
#include "sheetfile/sheet_writer.h"

#include "core/host.h"
#include "datasheets/used_data_sheets.h"
#include "keywords/write_failure.h"
#include "sheet/game_systems.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_writer.h"

#include <set>

namespace {

int countOpenWindows(const CharacterSheet& sheet) {
    int open = 0;
    for (int i = 0; i < sheet.listCount; ++i)
        open += (sheet.lists[i].flags & kListWindowOpen) != 0;
    for (int i = 0; i < sheet.dialogCount; ++i)
        open += (sheet.dialogs[i].flags & kDialogWindowOpen) != 0;
    return open;
}

// A template with fewer than two windows open has its windows placed anew
// for every sheet made from it.
void resetTemplatePositions(CharacterSheet& sheet) {
    // One open list and one open dialog already make two, which keeps the template's positions.
    if (countOpenWindows(sheet) >= 2)
        return;
    for (int i = 0; i < sheet.listCount; ++i)
        sheet.lists[i].x = sheet.lists[i].y = -1;
    for (int i = 0; i < sheet.dialogCount; ++i)
        sheet.dialogs[i].x = sheet.dialogs[i].y = -1;
}

// Siblings are walked in a loop and children by recursion, so the call depth grows only with the
// nesting of sublists.
void collectSerials(const ItemRecord* first, std::set<int32_t>& serials) {
    for (const ItemRecord* item = first; item; item = item->next.get()) {
        if (item->dataSheetSerial != 0)
            serials.insert(item->dataSheetSerial);
        collectSerials(item->firstChild.get(), serials);
    }
}

// Every loaded data sheet that supplied one of the sheet's items becomes one
// the sheet uses.
bool recordSupplyingDataSheets(CharacterSheet& sheet) {
    if (!sheet.gameSystem)
        return true;
    std::set<int32_t> serials;
    for (int i = 0; i < sheet.listCount; ++i)
        collectSerials(sheet.lists[i].firstItem.get(), serials);
    for (int i = 0; i < sheet.dialogCount; ++i)
        for (const DialogItem* item = sheet.dialogs[i].firstItem.get(); item;
             item = item->next.get())
            if (item->list)
                collectSerials(item->list->firstItem.get(), serials);
    for (const LoadedDataSheet& loaded : sheet.gameSystem->loadedDataSheets)
        if (serials.count(static_cast<int32_t>(loaded.serial)) &&
            !addUsedDataSheet(sheet, loaded.fileName))
            return false;
    return true;
}

} // namespace

bool writeCharacterSheet(CharacterSheet& sheet, KeywordFileContext& context) {
    // Must come before the test of context.binary below, which would otherwise put the magic
    // number into a template.
    if (sheet.kind == kSheetTemplate)
        context.binary = false;
    beginKeywordWrite(context, context.file);
    sheet.filePixelsPerInchX = static_cast<uint16_t>(screenPixelsPerInchX());
    sheet.filePixelsPerInchY = static_cast<uint16_t>(screenPixelsPerInchY());
    int status = kTokenOk;
    if (context.binary)
        status = writeInt32(context, static_cast<int32_t>(kKeywordFileMagic));
    if (sheet.kind == kSheetTemplate)
        resetTemplatePositions(sheet);
    else if (!recordSupplyingDataSheets(sheet))
        return false;
    if (status == kTokenOk)
        status = writeSheetSections(sheet, context);
    if (status == kTokenOk)
        status = flushWriteBuffer(context);
    if (status != kTokenOk)
        reportWriteFailure(sheet.path, status);
    return status == kTokenOk;
}
