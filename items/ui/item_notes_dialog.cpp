/*
 * Edits one item's notes in a modal dialog and writes them back only when they differ. Each entry
 * point builds an ItemNotesEdit on its own stack and passes its address through lParam; the init
 * handler stores that pointer in DWLP_USER, and the OK handler reads it back from there. The
 * record is untouched until OK, so a cancel has nothing to undo.
 */
#include "items/ui/item_notes_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "items/notes_text.h"
#include "resources/resource.h"
#include "sheet/item_record.h"
#include "sheet/sheet_modified.h"

#include <optional>
#include <string>

namespace {

constexpr DWORD kItemNotesHelpContext = 173;

std::string editText(HWND edit) {
    // GetWindowTextA counts the terminating null in its limit, so the buffer is one char longer
    // than the text; the resize then cuts it to the length really copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

// What the item notes dialog edits, and whether and which sheet a change
// marks modified.
struct ItemNotesEdit {
    ItemRecord& item;
    // Null makes a change mark the item's own sheet.
    CharacterSheet* sheet;
    bool markSheet;
};

INT_PTR onItemNotesInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const ItemRecord& item = reinterpret_cast<const ItemNotesEdit*>(lParam)->item;
    SetWindowTextA(dialog, item.name.value_or("").c_str());
    const DWORD tabStop = 16;
    // With a single value the edit control repeats the stop every 16 dialog units.
    SendDlgItemMessageA(dialog, IDC_ITEM_NOTES_TEXT, EM_SETTABSTOPS, 1,
                        reinterpret_cast<LPARAM>(&tabStop));
    const std::string shown = notesForEditing(item.notes.value_or(""));
    SetDlgItemTextA(dialog, IDC_ITEM_NOTES_TEXT, shown.c_str());
    centerWindow(dialog);
    return TRUE;
}

void acceptItemNotes(HWND dialog) {
    auto& edit = *reinterpret_cast<ItemNotesEdit*>(GetWindowLongPtrA(dialog, DWLP_USER));
    std::optional<std::string> edited =
        notesFromEditing(editText(GetDlgItem(dialog, IDC_ITEM_NOTES_TEXT)));
    // Compared before the move below empties edited; equal notes neither touch the record nor mark
    // a sheet.
    if (notesChange(edit.item.notes, edited)) {
        edit.item.notes = std::move(edited);
        if (edit.markSheet)
            markSheetModified(edit.sheet ? edit.sheet : edit.item.sheet, 1);
    }
    EndDialog(dialog, IDOK);
}

INT_PTR onItemNotesCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK:
        acceptItemNotes(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kItemNotesHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR editItemNotes(HWND owner, ItemRecord& item, CharacterSheet* sheet) {
    ItemNotesEdit edit{item, sheet, true};
    return runModalDialog(owner, "itemNotes", itemNotesDlg, reinterpret_cast<LPARAM>(&edit));
}

INT_PTR editItemCopyNotes(HWND owner, ItemRecord& copy) {
    ItemNotesEdit edit{copy, nullptr, false};
    return runModalDialog(owner, "itemNotes", itemNotesDlg, reinterpret_cast<LPARAM>(&edit));
}

INT_PTR CALLBACK itemNotesDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<onItemNotesInit, onItemNotesCommand>(dialog, message, wParam, lParam);
}
