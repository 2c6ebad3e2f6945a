/*
 * Fills a list or combo box from the file catalogue and finds the entry behind a line again. The
 * link is the entry's address, stored as item data; reading goes through entryOfLine, which has
 * the catalogue confirm the address before it is used as an entry.
 */
#include "files/ui/file_type_list.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "files/file_catalogue.h"

namespace {

// The catalogue entry behind the line; null when the line has none (a
// "(None)" line holds 0, a bad index gives the error value) and when its item
// data is no entry of the catalogue, which sets foreign.
const CatalogueEntry* entryOfLine(HWND control, bool comboBox, int index, bool& foreign) {
    const LRESULT data = SendMessageA(control, comboBox ? CB_GETITEMDATA : LB_GETITEMDATA,
                                      static_cast<WPARAM>(index), 0);
    foreign = false;
    // CB_ERR and LB_ERR are both -1, so one test serves both controls.
    if (data == 0 || data == LB_ERR)
        return nullptr;
    const CatalogueEntry* entry = fileTypeCatalogue().liveEntry(reinterpret_cast<void*>(data));
    foreign = entry == nullptr;
    return entry;
}

} // namespace

void fillFileTypeList(HWND control, bool comboBox, std::optional<std::string_view> gameSystem,
                      std::string_view pattern, int kind) {
    FileTypeCatalogue& catalogue = fileTypeCatalogue();
    // The scan comes before the lines are added, because they hold the addresses of the entries it
    // leaves.
    catalogue.rescan(shellDirectories().source, pattern, kind);
    const UINT add = comboBox ? CB_ADDSTRING : LB_ADDSTRING;
    const UINT setData = comboBox ? CB_SETITEMDATA : LB_SETITEMDATA;
    for (const CatalogueEntry* entry : catalogue.entriesOfKind(kind, gameSystem)) {
        const LRESULT index =
            SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(entry->fileName.c_str()));
        // A sorted control may insert the line anywhere, so the returned index is used; a negative
        // one means that no line was added.
        if (index >= 0)
            SendMessageA(control, setData, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(entry));
    }
}

std::string getFileTypeListItemName(HWND control, bool comboBox, int index) {
    bool foreign = false;
    const CatalogueEntry* entry = entryOfLine(control, comboBox, index, foreign);
    if (foreign)
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "filetype", __LINE__);
    return entry ? entry->info.description.value_or(std::string()) : std::string();
}

const FileInfo* getFileTypeListItemInfo(HWND control, bool comboBox, int index) {
    bool foreign = false;
    // A foreign address gives null here without a message, unlike in getFileTypeListItemName.
    const CatalogueEntry* entry = entryOfLine(control, comboBox, index, foreign);
    return entry ? &entry->info : nullptr;
}
