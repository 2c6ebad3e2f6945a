/*
 * Edits the sheet's Data menu entries and its array of dialogs. A new dialog takes two steps:
 * prepareNewDialog fills the slot just past the last dialog, and commitNewDialog raises the count
 * to include it. Taking a dialog out is split as well: removeDataMenuEntry renumbers the menu
 * entries and deleteDialog closes the gap in the array. Neither does the other's part, so both are
 * needed for the entries to keep pointing at the right dialogs.
 */
#include "sheetwindows/data_menu_editing.h"

#include "core/host.h"
#include "sheet/dialog_free.h"
#include "sheet/sheet_modified.h"

#include <algorithm>

namespace {

constexpr int kNewDialogWidth = 250;
constexpr int kNewDialogHeight = 100;

// Items hold a pointer to their dialog's record and its index, and both are out of date once the
// record has moved to another slot.
void relinkDialog(CharacterSheet& sheet, int index) {
    SheetDialogRecord& dialog = sheet.dialogs[static_cast<std::size_t>(index)];
    dialog.sheet = &sheet;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get()) {
        item->dialog = &dialog;
        item->dialogIndex = static_cast<int16_t>(index);
    }
}

} // namespace

int insertDataMenuEntry(CharacterSheet& sheet, int position, DataMenuEntry entry) {
    if (static_cast<int>(sheet.dataMenu.size()) >= kMaxDataMenuEntries) {
        showMessage("Too many items in data menu");
        return -1;
    }
    // A position equal to the size appends: with 3 entries, 9 becomes 3 and -1 becomes 0. The
    // caller gets the place really used.
    position = std::clamp(position, 0, static_cast<int>(sheet.dataMenu.size()));
    sheet.dataMenu.insert(sheet.dataMenu.begin() + position, entry);
    return position;
}

void removeDataMenuEntry(CharacterSheet& sheet, int position) {
    if (position < 0 || position >= static_cast<int>(sheet.dataMenu.size()))
        return;
    // Copied, not referenced, because the erase shifts the entries and the kind and index are
    // still needed below.
    const DataMenuEntry removed = sheet.dataMenu[static_cast<std::size_t>(position)];
    sheet.dataMenu.erase(sheet.dataMenu.begin() + position);
    if (removed.kind == kDataMenuSeparator)
        return;
    // Taking out the entry for dialog 1 turns dialog entries 0, 2, 3 into 0, 1, 2; list entries
    // keep their indices.
    for (DataMenuEntry& entry : sheet.dataMenu)
        if (entry.kind == removed.kind && entry.index > removed.index)
            --entry.index;
}

int dataMenuSeparatorCount(const CharacterSheet& sheet) {
    return static_cast<int>(
        std::count_if(sheet.dataMenu.begin(), sheet.dataMenu.end(),
                      [](const DataMenuEntry& entry) { return entry.kind == kDataMenuSeparator; }));
}

SheetDialogRecord* prepareNewDialog(CharacterSheet& sheet) {
    if (sheet.dialogCount >= kMaxSheetDialogs) {
        showMessage("Too many dialogs");
        return nullptr;
    }
    SheetDialogRecord& dialog = sheet.dialogs[static_cast<std::size_t>(sheet.dialogCount)];
    // Clears what an earlier dialog that was prepared but never committed left in this slot.
    dialog = SheetDialogRecord();
    dialog.sheet = &sheet;
    dialog.name = "Untitled Dialog";
    // In a sheet without dialogs, slot 0 is the new record itself, so it keeps its default font.
    dialog.font.spec.face = sheet.dialogs[0].font.spec.face;
    dialog.font.spec.sizeAndStyle = sheet.dialogs[0].font.spec.sizeAndStyle;
    dialog.x = -1;
    dialog.y = -1;
    dialog.clientWidth = kNewDialogWidth;
    dialog.clientHeight = kNewDialogHeight;
    return &dialog;
}

// Call only after prepareNewDialog returned a record, since the limit is not checked again here.
int commitNewDialog(CharacterSheet& sheet) {
    const int index = sheet.dialogCount++;
    sheet.dialogs[static_cast<std::size_t>(index)].flags |= kDialogReadOrAdded;
    markSheetModified(&sheet, 1);
    return index;
}

void deleteDialog(CharacterSheet& sheet, int index) {
    if (index < 0 || index >= sheet.dialogCount)
        return;
    // This must come before the moves, as the first of them overwrites the record.
    freeDialogRecord(sheet.symbols.get(), sheet.dialogs[static_cast<std::size_t>(index)]);
    // Deleting dialog 1 of 4 moves 2 to 1 and 3 to 2; slot 3 is then reset.
    for (int i = index; i + 1 < sheet.dialogCount; ++i) {
        sheet.dialogs[static_cast<std::size_t>(i)] =
            std::move(sheet.dialogs[static_cast<std::size_t>(i + 1)]);
        relinkDialog(sheet, i);
    }
    --sheet.dialogCount;
    sheet.dialogs[static_cast<std::size_t>(sheet.dialogCount)] = SheetDialogRecord();
}
