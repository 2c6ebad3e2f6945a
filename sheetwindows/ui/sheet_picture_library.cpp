#include "sheetwindows/ui/sheet_picture_library.h"

#include "dialogs/ui/picture_library.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"

namespace {

// The first picture item of the dialog shown in the window; null for other
// windows of the sheet and dialogs without one.
DialogItem* firstPictureItem(HWND window, CharacterSheet& sheet) {
    for (int i = 0; i < sheet.dialogCount; ++i) {
        SheetDialogRecord& dialog = sheet.dialogs[i];
        if (!window || dialog.window != window)
            continue;
        for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
            if (item->kind == kDlgItemPicture)
                return item;
        return nullptr;
    }
    return nullptr;
}

} // namespace

void runSheetPictureLibrary(HWND window, CharacterSheet& sheet) {
    if (DialogItem* item = firstPictureItem(window, sheet))
        runPictureLibrary(&sheet, window, item);
    else
        showPictureLibrary(window);
}
