/*
 * Handles the commands that concern a whole sheet and fills its data menu. sheetCommand tries
 * saving, then the sheet's dialogs, then its lists, and its result tells the caller whether the id
 * was one of these. showSheetMenu rebuilds the data menu on each activation, so the menu shows the
 * lines of the sheet just activated.
 */
#include "sheet/ui/sheet_commands.h"

#include "core/ui/frame_services.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/data_menu.h"
#include "sheet/ui/list_window.h"
#include "sheet/ui/sheet_save.h"
#include "sheet/ui/sheet_windows.h"

namespace {

constexpr int kDataSubmenu = 3;
constexpr UINT kGameSystemHelpStatus = 272;

} // namespace

bool sheetCommand(HWND /*window*/, CharacterSheet& sheet, int id) {
    if (id == IDM_SAVE || id == IDM_SAVE_AS) {
        // An untitled sheet has to be given a name, so even a plain Save asks for one.
        const bool askName = id == IDM_SAVE_AS || (sheet.flags & kSheetUntitled);
        saveCharsheet(static_cast<HWND>(sheet.sheetWindow), sheet, askName);
        return true;
    }
    // The range ends with the sheet's own count: with three dialogs, offsets 0 to 2 open one and
    // offset 3 falls through to the tests below.
    if (id >= kFirstDialogCommand && id < kFirstDialogCommand + sheet.dialogCount) {
        openDialogWindow(sheet, id - kFirstDialogCommand);
        return true;
    }
    if (id >= kFirstListCommand && id < kFirstListCommand + sheet.listCount) {
        openListWindow(sheet, id - kFirstListCommand);
        return true;
    }
    return false;
}

void rebuildDataMenu(CharacterSheet& sheet, HMENU menu) {
    HMENU data = menu ? GetSubMenu(menu, kDataSubmenu) : nullptr;
    if (!data)
        return;
    // Position 0 is deleted each time because the remaining lines move up. A failed count is -1
    // and ends the loop too.
    while (GetMenuItemCount(data) > 0)
        DeleteMenu(data, 0, MF_BYPOSITION);
    for (const DataMenuLine& line : dataMenuLines(sheet)) {
        if (line.separator)
            AppendMenuA(data, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(data, MF_STRING, static_cast<UINT_PTR>(line.command), line.caption.c_str());
    }
}

void showSheetMenu(CharacterSheet& sheet, bool activated) {
    if (activated) {
        rebuildDataMenu(sheet, sheetMenu());
        showDocumentMenu(true);
        showStatusText(kGameSystemHelpStatus);
    } else {
        showDocumentMenu(false);
    }
}
